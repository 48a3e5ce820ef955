#include "display/readout.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <mutex>

#include "app/app_state.h"
#include "app/drawing_messages.h"
#include "app/fit_text.h"
#include "display/module_state.h"
#include "display/trace_drawing.h"
#include "display/view_transform.h"
#include "platform/clipboard.h"
#include "platform/colors.h"
#include "platform/control.h"
#include "platform/graphics.h"
#include "platform/windows.h"
#include "store/nearest_row.h"
#include "store/plot_manager.h"

namespace {

constexpr std::int32_t kPointerGap = 12;  // between the pointer and the box, both ways
constexpr std::int32_t kPadding = 3;      // inside the box's outline
constexpr std::int32_t kColumnGap = 6;    // between a line's number and its value
constexpr std::int32_t kCrosshairColor = pm::CLR_PALEGRAY;  // no trace is drawn in it

// The main thread's request: the pointer's x and y (16 bits each), whether it is over the
// client, and whether the readout is suspended.
constexpr std::uint64_t kInside = std::uint64_t{1} << 32;
constexpr std::uint64_t kSuspended = std::uint64_t{1} << 33;

std::atomic<std::uint64_t> Request{0};
std::atomic<bool> Posted{false};  // a UM_READOUT waits that has not looked at Request yet
// Requests counted as they are made, and the last one the drawing thread has served, so
// that SuspendReadout can wait until the readout is away; Served is posted after each.
std::atomic<std::uint32_t> AskedSerial{0};
std::atomic<std::uint32_t> ServedSerial{0};
std::atomic<pm::Hev> Served{};

// How long SuspendReadout waits at most for the drawing thread, which may be in a redraw.
constexpr std::uint32_t kSuspendWaitMs = 2000;

std::uint64_t PackPoint(pm::PointL at) {
  const auto half = [](std::int32_t v) {
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(v, -32768, 32767)));
  };
  return std::uint64_t{half(at.x)} | std::uint64_t{half(at.y)} << 16;
}

pm::PointL PointOf(std::uint64_t request) {
  return {static_cast<std::int16_t>(request & 0xFFFF),
          static_cast<std::int16_t>((request >> 16) & 0xFFFF)};
}

// Main thread only writes Request; the drawing thread clears Posted before it reads Request,
// so a request stored while a message waits is seen by that message.
// Answers the request's serial, 0 when no message could be posted for it.
std::uint32_t Ask(std::uint64_t request) {
  Request.store(request);
  const std::uint32_t serial = AskedSerial.fetch_add(1) + 1;
  if (!Posted.exchange(true) && !PostReadout()) {
    Posted.store(false);
    return 0;
  }
  return serial;
}

// Waits, serving the sends to the main thread's windows as every wait does, until the
// drawing thread has served request serial.
void AwaitServed(std::uint32_t serial) {
  pm::Hev served = Served.load();
  if (!served) {
    if (pm::CreateEventSem({}, &served, 0, false) != pm::NO_ERROR) return;
    Served.store(served);
  }
  const auto before = [serial] {
    return static_cast<std::int32_t>(ServedSerial.load() - serial) < 0;
  };
  for (std::uint32_t waited = 0; before() && waited < kSuspendWaitMs; waited += 20) {
    std::uint32_t posts = 0;
    pm::ResetEventSem(served, &posts);
    if (before()) pm::WaitEventSem(served, 20);
  }
}

// What the box shows now, for Ctrl+Shift+C on the main thread.
struct BoxText {
  std::mutex mutex;
  std::string text;  // empty while no box is shown
};
BoxText& Box() {
  static BoxText box;
  return box;
}

void PublishText(std::string text) {
  BoxText& box = Box();
  const std::lock_guard lock(box.mutex);
  box.text = std::move(text);
}

// The pels beneath the readout, kept in a bitmap at the places they have in the client,
// through a memory presentation space of the drawing thread's connection.
struct Kept {
  pm::Hab hab;  // the connection the handles below were made through
  pm::Hdc hdc;
  pm::Hps ps;
  pm::Hbm bitmap;
  pm::SizeL size;
  std::vector<pm::RectL> pieces;  // kept and drawn over; none while nothing is shown
};
Kept Saved;  // drawing thread only
std::atomic<std::uint32_t> DrawnCount{0};
std::atomic<bool> Shown{false};
// Set by the drawing thread before Draw reads the request and cleared once Shown says what
// it drew: with Shown, it tells the main thread whether a readout is, or may be about to be,
// on the client's pels.
std::atomic<bool> Drawing{false};

// A bitmap of at least the client's size (the screen's, so that it is made once).
bool ReadyBitmap(std::int32_t width, std::int32_t height) {
  const pm::Hab hab = App.habDraw.load(std::memory_order_acquire);
  if (Saved.hab != hab || !Saved.ps) {
    Saved = Kept{};
    Saved.hab = hab;
    Saved.hdc = pm::OpenMemoryDC(hab);
    Saved.ps = pm::CreatePS(hab, Saved.hdc, {0, 0}, pm::PU_PELS | pm::GPIT_MICRO | pm::GPIA_ASSOC);
    if (!Saved.ps) return false;
  }
  if (Saved.bitmap && Saved.size.cx >= width && Saved.size.cy >= height) return true;
  pm::RectL screen{0, 0, 0, 0};
  pm::QueryWindowRect(pm::QueryDesktopWindow(hab), &screen);
  pm::BitmapInfoHeader header;
  header.width = static_cast<std::uint32_t>(std::max({width, screen.xRight, Saved.size.cx, 1}));
  header.height = static_cast<std::uint32_t>(std::max({height, screen.yTop, Saved.size.cy, 1}));
  header.planes = 1;
  header.bitCount = 32;
  const pm::Hbm bitmap = pm::CreateBitmap(Saved.ps, header);
  if (!bitmap || pm::SetBitmap(Saved.ps, bitmap) == pm::HBM_ERROR) return false;
  Saved.bitmap = bitmap;
  Saved.size = {static_cast<std::int32_t>(header.width), static_cast<std::int32_t>(header.height)};
  return true;
}

// Copies a piece between the client and the bitmap, at the same place in both.
void CopyPiece(const pm::RectL& r, bool toBitmap) {
  const std::array<pm::PointL, 3> points{
      pm::PointL{r.xLeft, r.yBottom}, pm::PointL{r.xRight, r.yTop}, pm::PointL{r.xLeft, r.yBottom}};
  if (toBitmap) {
    pm::BitBlt(Saved.ps, App.hpsClient, points, pm::ROP_SRCCOPY, pm::BBO_IGNORE);
  } else {
    pm::BitBlt(App.hpsClient, Saved.ps, points, pm::ROP_SRCCOPY, pm::BBO_IGNORE);
  }
}

std::vector<pm::RectL> ScaleRects() {
  std::vector<pm::RectL> rects;
  for (const pm::Hwnd scale : {App.hwndXScale.load(), App.hwndYScale.load()}) {
    pm::WindowPos pos;
    if (scale && pm::QueryWindowPos(scale, &pos))
      rects.push_back({pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy});
  }
  return rects;
}

std::string Shortest(double v) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, v).ptr;
  return std::string(text, end);
}

std::string Shortest(float v) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, v).ptr;
  return std::string(text, end);
}

// What a line calls column k: its name, or unnamed where it has none.
std::string LabelOf(const PlotManager& plot, int k, std::string unnamed) {
  std::string name = plot.names.Name(k);
  return name.empty() ? unnamed : name;
}

// The box's size and where each line's value starts, measured with hpsClient's font.
struct BoxLayout {
  std::vector<std::string> labels;  // as drawn: a long name cut
  pm::SizeL size;
  std::int32_t valueLeft = 0;
  std::int32_t rowHeight = 0;
  std::int32_t descent = 0;
};

bool LayOut(const std::vector<ReadoutLine>& lines, BoxLayout& layout) {
  std::int32_t labelWidth = 0, valueWidth = 0;
  pm::TextBox box{};
  bool measured = true;
  const auto measure = [&](std::string_view text) {
    measured = measured && pm::QueryTextBox(App.hpsClient, text, &box);
    return measured ? box.concat.x : 0;
  };
  layout.labels.clear();
  for (const ReadoutLine& line : lines) {
    layout.labels.push_back(FitText(line.label, kReadoutLabelRoom, measure));
    labelWidth = std::max(labelWidth, measure(layout.labels.back()));
    if (!measured) return false;
    if (!pm::QueryTextBox(App.hpsClient, line.value, &box)) return false;
    valueWidth = std::max(valueWidth, box.concat.x);
  }
  layout.rowHeight = box.topLeft.y - box.bottomLeft.y;
  layout.descent = -box.bottomLeft.y;
  layout.valueLeft = kPadding + labelWidth + kColumnGap;
  layout.size = {layout.valueLeft + valueWidth + kPadding,
                 2 * kPadding + static_cast<std::int32_t>(lines.size()) * layout.rowHeight};
  return true;
}

void DrawBox(const pm::RectL& r, const BoxLayout& layout, const std::vector<ReadoutLine>& lines) {
  const pm::Hps hps = App.hpsClient;
  pm::FillRect(hps, r, pm::CLR_BLACK);
  pm::SetColor(hps, kCrosshairColor);
  pm::Move(hps, {r.xLeft, r.yBottom});
  pm::Box(hps, pm::DRO_OUTLINE, {r.xRight - 1, r.yTop - 1}, 0, 0);
  pm::SetCharDirection(hps, pm::CHDIRN_LEFTRIGHT);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::int32_t baseline =
        r.yTop - kPadding - static_cast<std::int32_t>(i + 1) * layout.rowHeight + layout.descent;
    pm::SetColor(hps, lines[i].color);
    pm::Move(hps, {r.xLeft + kPadding, baseline});
    pm::CharString(hps, layout.labels[i]);
    pm::Move(hps, {r.xLeft + layout.valueLeft, baseline});
    pm::CharString(hps, lines[i].value);
  }
}

// Draws the readout the request asks for over the client's pels, keeping those pels first.
// Nothing while the pointer is away, the readout suspended, or the pointer outside the client.
void DrawFromRequest() {
  const std::uint64_t request = Request.load();
  const pm::PointL at = PointOf(request);
  const std::int32_t width = App.ClientWidth;
  const std::int32_t height = App.ClientHeight;
  if (!(request & kInside) || (request & kSuspended) || at.x < 0 || at.y < 0 || at.x >= width ||
      at.y >= height || !App.hpsClient || !ReadyBitmap(width, height)) {
    PublishText({});
    Shown.store(false);
    return;
  }
  std::vector<ReadoutLine> lines;
  const ViewTransform& view = CurrentView();
  if (App.pPlot && view.XFactor != 0 && std::isfinite(view.XFactor))
    lines = ReadoutLines(*App.pPlot, view.XOrigin + (at.x + 0.5) / view.XFactor);
  BoxLayout layout;
  if (!lines.empty() && !LayOut(lines, layout)) lines.clear();
  const pm::RectL box =
      lines.empty() ? pm::RectL{} : PlaceReadoutBox(at, layout.size, width, height);

  // The scales keep the pels beneath them themselves: the readout stays off them.
  const std::vector<pm::RectL> scales = ScaleRects();
  std::vector<pm::RectL>& pieces = Saved.pieces;
  pieces.clear();
  for (const pm::RectL& part :
       {pm::RectL{at.x, 0, at.x + 1, height}, pm::RectL{0, at.y, width, at.y + 1}, box})
    for (const pm::RectL& piece : CutAway(part, scales)) pieces.push_back(piece);
  for (const pm::RectL& piece : pieces) CopyPiece(piece, true);

  const pm::Hrgn clip = pm::CreateRegion(App.hpsClient, pieces);
  pm::Hrgn before;
  if (clip) pm::SetClipRegion(App.hpsClient, clip, &before);
  pm::SetColor(App.hpsClient, kCrosshairColor);
  pm::Move(App.hpsClient, {at.x, 0});
  pm::Line(App.hpsClient, {at.x, height - 1});
  pm::Move(App.hpsClient, {0, at.y});
  pm::Line(App.hpsClient, {width - 1, at.y});
  if (!lines.empty()) DrawBox(box, layout, lines);
  if (clip) {
    pm::Hrgn ours;
    pm::SetClipRegion(App.hpsClient, before, &ours);
    pm::DestroyRegion(App.hpsClient, ours);
  }
  PublishText(ReadoutText(lines));
  Shown.store(true);
  DrawnCount.fetch_add(1);
}

void Draw() {
  Drawing.store(true);
  DrawFromRequest();
  Drawing.store(false);
}

}  // namespace

void ReadoutPointerAt(pm::PointL at) {
  Ask((Request.load() & kSuspended) | kInside | PackPoint(at));
}

void ReadoutPointerLeft() {
  Ask(Request.load() & ~kInside);
}

void SuspendReadout(bool suspended) {
  const std::uint64_t request = Request.load();
  // Back with the next pointer move: where the pointer rests now, the user has just dropped
  // a scale or a band, and looks at that.
  const std::uint32_t serial =
      Ask(suspended ? request | kSuspended : request & ~(kSuspended | kInside));
  // Whatever the caller does next to the client's pels (a scale moved onto them) must not
  // meet a readout that is still drawn and would later put back the pels it kept.
  // With none shown and none being drawn there is nothing to wait for: a drawing thread
  // that starts after the request was stored reads it, and draws nothing.
  if (suspended && serial != 0 && (Shown.load() || Drawing.load())) AwaitServed(serial);
}

bool CopyReadoutText() {
  std::string text;
  {
    BoxText& box = Box();
    const std::lock_guard lock(box.mutex);
    text = box.text;
  }
  if (text.empty() || !pm::OpenClipbrd(App.habMain)) return false;
  const bool put = pm::SetClipbrdText(App.habMain, text);
  pm::CloseClipbrd(App.habMain);
  return put;
}

void ServeReadout() {
  Posted.store(false);
  const std::uint32_t serial = AskedSerial.load();  // before Draw reads the request
  TakeAwayReadout();
  Draw();
  ServedSerial.store(serial);
  if (const pm::Hev served = Served.load()) pm::PostEventSem(served);
}

void TakeAwayReadout() {
  if (Saved.pieces.empty()) return;
  for (const pm::RectL& piece : Saved.pieces) CopyPiece(piece, false);
  Saved.pieces.clear();
}

void PutBackReadout() {
  TakeAwayReadout();
  Draw();
}

std::vector<ReadoutLine> ReadoutLines(PlotManager& plot, double x) {
  std::vector<ReadoutLine> lines;
  if (plot.RowCount.load(std::memory_order_acquire) == 0) return lines;
  const int columns = std::min(plot.ColumnCount.load(std::memory_order_acquire), kPlotColumns);
  const WalkLock lock(plot.store);
  const NearestRow nearest = FindNearestRow(plot.store, x);
  if (nearest.row < 0) return lines;
  lines.push_back({LabelOf(plot, 0, "X"), Shortest(nearest.x), pm::CLR_WHITE});
  for (int k = 1; k < columns; ++k)
    if (plot.ColumnFlags[k].load(std::memory_order_relaxed) != 0)
      lines.push_back({LabelOf(plot, k, std::to_string(k)),
                       Shortest(ValueInRow(plot.store, k, nearest.row)), TraceColor(k)});
  return lines;
}

std::string ReadoutText(const std::vector<ReadoutLine>& lines) {
  std::string text;
  for (const ReadoutLine& line : lines) text += line.label + '\t' + line.value + '\n';
  return text;
}

pm::RectL PlaceReadoutBox(pm::PointL at, pm::SizeL size, std::int32_t width, std::int32_t height) {
  // One axis: after the pointer where it fits, else before it, else as near as the
  // client allows.
  const auto place = [](std::int32_t pointer, std::int32_t extent, std::int32_t room) {
    if (pointer + kPointerGap + extent <= room) return pointer + kPointerGap;
    if (pointer - kPointerGap - extent >= 0) return pointer - kPointerGap - extent;
    return std::max(0, std::min(pointer + kPointerGap, room - extent));
  };
  const std::int32_t left = place(at.x, size.cx, width);
  const std::int32_t bottom = place(at.y, size.cy, height);
  return {left, bottom, left + size.cx, bottom + size.cy};
}

std::vector<pm::RectL> CutAway(const pm::RectL& rect, const std::vector<pm::RectL>& cut) {
  std::vector<pm::RectL> parts;
  if (rect.xLeft < rect.xRight && rect.yBottom < rect.yTop) parts.push_back(rect);
  for (const pm::RectL& c : cut) {
    std::vector<pm::RectL> left;
    for (const pm::RectL& r : parts) {
      if (c.xRight <= r.xLeft || c.xLeft >= r.xRight || c.yTop <= r.yBottom ||
          c.yBottom >= r.yTop) {
        left.push_back(r);
        continue;
      }
      const std::int32_t bottom = std::max(r.yBottom, c.yBottom);
      const std::int32_t top = std::min(r.yTop, c.yTop);
      if (r.yBottom < bottom) left.push_back({r.xLeft, r.yBottom, r.xRight, bottom});
      if (top < r.yTop) left.push_back({r.xLeft, top, r.xRight, r.yTop});
      if (r.xLeft < c.xLeft) left.push_back({r.xLeft, bottom, c.xLeft, top});
      if (c.xRight < r.xRight) left.push_back({c.xRight, bottom, r.xRight, top});
    }
    parts = std::move(left);
  }
  return parts;
}

std::uint32_t ReadoutsDrawn() {
  return DrawnCount.load();
}

bool ReadoutShown() {
  return Shown.load();
}

void ResetReadout() {
  Request.store(0);
  Posted.store(false);
  AskedSerial.store(0);
  ServedSerial.store(0);
  Saved = Kept{};
  PublishText({});
  Shown.store(false);
  Drawing.store(false);
  DrawnCount.store(0);
}
