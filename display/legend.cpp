/*
 * Lays out and paints the box that names the plotted columns. The main thread turns one atomic
 * flag over and repaints. On the drawing thread the layout step reads that flag and the store,
 * measures the labels and fixes the box; the drawing step then paints from that result alone. A
 * count of 0 is how the layout says that there is nothing to paint.
 */
#include "display/legend.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "app/fit_text.h"
#include "app/report.h"
#include "display/module_state.h"
#include "display/trace_drawing.h"
#include "platform/controls.h"
#include "platform/graphics.h"
#include "platform/messages.h"
#include "platform/tool_tips.h"
#include "platform/windows.h"
#include "resources/ids.h"
#include "store/plot_manager.h"

namespace {

std::atomic<bool> LegendShown{false};

constexpr std::int32_t kMargin = 6;   // from the client's right and top edges
constexpr std::int32_t kPadding = 4;  // inside the outline
constexpr std::int32_t kSample = 14;  // the short line in the trace's colour
constexpr std::int32_t kGap = 4;

// What names column k: its name, or its number where it has none.
std::string Label(const PlotManager& plot, int column) {
  std::string name = plot.names.Name(column);
  return name.empty() ? std::to_string(column) : name;
}

void Line(pm::Hps hps, pm::PointL from, pm::PointL to) {
  pm::Move(hps, from);
  pm::Line(hps, to);
}

}  // namespace

bool IsLegendShown() {
  return LegendShown.load(std::memory_order_relaxed);
}

void ResetLegend(bool shown) {
  LegendShown.store(shown, std::memory_order_relaxed);
}

// A separate load and store is enough because only the main thread turns the flag over. The flag
// is stored before the repaint is asked for, so that the repaint draws by the new state.
void ToggleLegend() {
  const bool shown = !LegendShown.load(std::memory_order_relaxed);
  LegendShown.store(shown, std::memory_order_relaxed);
  // The menu item says whether the legend is on.
  pm::SetMenuItemAttribute(pm::WindowFromId(App.hwndFrame, pm::FID_MENU), IDM_HEADINGS,
                           pm::MIA_CHECKED, shown);
  RepaintClient();
}

// The label room follows the client: 140 pels wide leaves 140 - 12 - 8 - 14 - 4 = 102, and from
// 158 on the cap of 120 holds.
LegendLayout LayOutLegend(pm::Hps hps, const PlotManager& plot, std::int32_t width,
                          std::int32_t height) {
  LegendLayout layout;
  if (!LegendShown.load(std::memory_order_relaxed) ||
      plot.RowCount.load(std::memory_order_acquire) == 0)
    return layout;
  // The columns the traces draw: plotted, and loaded.
  const int columns = std::min(plot.ColumnCount.load(std::memory_order_acquire), kPlotColumns);
  // Column 0 holds X and has no trace.
  for (int k = 1; k < columns; ++k)
    if (plot.ColumnFlags[k].load(std::memory_order_relaxed) != 0)
      layout.columns[layout.count++] = k;
  if (layout.count == 0) return layout;
  // The labels get the room the client leaves, up to kLegendLabelRoom.
  const std::int32_t room =
      std::min(kLegendLabelRoom, width - 2 * kMargin - 2 * kPadding - kSample - kGap);
  // Once a measurement fails this stays false and the whole layout is dropped, rather than drawn
  // with wrong sizes.
  bool measured = true;
  pm::TextBox text{};
  const auto measure = [&](std::string_view label) {
    measured = measured && pm::QueryTextBox(hps, label, &text);
    return measured ? text.concat.x : 0;
  };
  std::int32_t textWidth = 0;
  for (int i = 0; i < layout.count; ++i) {
    const std::string whole = Label(plot, layout.columns[i]);
    layout.labels[i] = FitText(whole, room, measure);
    if (layout.labels[i] != whole) layout.tips[i] = whole;
    textWidth = std::max(textWidth, measure(layout.labels[i]));
    if (!measured) return LegendLayout{};
  }
  // text still holds the box of the last label, which serves for every row as all are measured
  // through the same hps. A top of 12 and a bottom of -3 give rows 15 high and a descent of 3.
  layout.rowHeight = text.topLeft.y - text.bottomLeft.y;
  layout.descent = -text.bottomLeft.y;
  const std::int32_t right = width - kMargin;
  const std::int32_t top = height - kMargin;
  // In a client of 200 by 150, three rows of 15 with labels up to 40 wide give right 194, top 144,
  // left 194 - 66 = 128 and bottom 144 - 53 = 91.
  layout.box = {right - (2 * kPadding + kSample + kGap + textWidth),
                top - (2 * kPadding + layout.count * layout.rowHeight), right, top};
  return layout;
}

void DrawLegend(pm::Hps hps, const LegendLayout& layout) {
  std::vector<pm::ToolTipArea> tips;
  // The cut names whole, while the pointer rests over their rows.
  const auto publish = [&tips] {
    // The list is moved out, so each path through the function publishes once, an empty list
    // included.
    if (const pm::Hwnd client = App.hwndClient) pm::SetToolTipAreas(client, std::move(tips));
  };
  if (layout.count == 0) {
    publish();
    return;
  }
  const pm::RectL& box = layout.box;
  pm::FillRect(hps, box, pm::CLR_BLACK);
  pm::SetColor(hps, pm::CLR_PALEGRAY);
  const pm::PointL corners[] = {{box.xLeft, box.yBottom},
                                {box.xRight - 1, box.yBottom},
                                {box.xRight - 1, box.yTop - 1},
                                {box.xLeft, box.yTop - 1}};
  // Starting from the last corner lets the four lines close the outline.
  pm::Move(hps, corners[3]);
  for (const pm::PointL& corner : corners) pm::Line(hps, corner);
  pm::SetCharDirection(hps, pm::CHDIRN_LEFTRIGHT);
  const std::int32_t sampleLeft = box.xLeft + kPadding;
  const std::int32_t textLeft = sampleLeft + kSample + kGap;
  for (int i = 0; i < layout.count; ++i) {
    // Rows go down while y grows upwards: with the top at 144 and rows of 15, the first row's
    // bottom is 144 - 4 - 15 = 125.
    const std::int32_t rowBottom = box.yTop - kPadding - (i + 1) * layout.rowHeight;
    const std::int32_t baseline = rowBottom + layout.descent;
    const std::int32_t middle = rowBottom + layout.rowHeight / 2;
    pm::SetColor(hps, TraceColor(layout.columns[i]));
    Line(hps, {sampleLeft, middle}, {sampleLeft + kSample - 1, middle});
    pm::Move(hps, {textLeft, baseline});
    pm::CharString(hps, layout.labels[i]);
    if (!layout.tips[i].empty())
      tips.push_back(
          {{box.xLeft, rowBottom, box.xRight, rowBottom + layout.rowHeight}, layout.tips[i]});
  }
  publish();
}
