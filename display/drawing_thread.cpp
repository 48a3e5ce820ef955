#include "display/drawing_thread.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/client_messages.h"
#include "app/drawing_messages.h"
#include "app/message.h"
#include "app/report.h"
#include "app/scale_messages.h"
#include "display/layer_presentation.h"
#include "display/legend.h"
#include "display/readout.h"
#include "display/rubber_band.h"
#include "display/trace_drawing.h"
#include "display/view_transform.h"
#include "platform/control.h"
#include "platform/graphics.h"
#include "platform/messages.h"
#include "platform/windows.h"
#include "store/plot_manager.h"

namespace {

// What the thread keeps between messages.
struct DrawingState {
  pm::RectL repaintBox;  // of the UM_PAINT being served
  pm::RectL scrollBox;   // of the strip the last scroll uncovered
  pm::RectL legendBox;   // where the legend was drawn last
  bool quit = false;
};

void DrawArea(LayerPresentation& ps, const pm::RectL& box) {
  DrawBackground(*App.pPlot, ps, box);
  DrawTraces(*App.pPlot, ps, box);
}

bool IsEmpty(const pm::RectL& r) {
  return r.xLeft >= r.xRight || r.yBottom >= r.yTop;
}

bool Inside(const pm::RectL& inner, const pm::RectL& outer) {
  return inner.xLeft >= outer.xLeft && inner.xRight <= outer.xRight &&
         inner.yBottom >= outer.yBottom && inner.yTop <= outer.yTop;
}

// The picture without the legend beneath rect, and nothing outside it.
void RedrawBeneath(LayerPresentation& ps, const pm::RectL& rect) {
  const pm::Hrgn region = pm::CreateRegion(App.hpsClient, {&rect, 1});
  if (!region) return;
  DoDraw(*App.pPlot, ps, region);
  pm::DestroyRegion(App.hpsClient, region);
}

// The legend over what was just drawn. `old` is where the last one lies now: when the
// new one does not cover it and nothing drew over it, the traces go back beneath it.
void PlaceLegend(DrawingState& state, LayerPresentation& ps, pm::RectL old,
                 const pm::RectL& drawn) {
  const LegendLayout legend =
      LayOutLegend(App.hpsClient, *App.pPlot, App.ClientWidth, App.ClientHeight);
  old = {std::max(old.xLeft, 0), std::max(old.yBottom, 0), std::min(old.xRight, App.ClientWidth),
         std::min(old.yTop, App.ClientHeight)};
  if (!IsEmpty(old) && old != legend.box && !Inside(old, drawn)) RedrawBeneath(ps, old);
  DrawLegend(App.hpsClient, legend);
  state.legendBox = legend.box;
}

void OnPaint(DrawingState& state, LayerPresentation& ps, pm::Hrgn region) {
  if (!region) {
    ShowMessage("UM_PAINT", "No region handle");
    return;
  }
  TakeAwayReadout();  // the pels beneath it are the picture's until it is drawn again
  if (pm::QueryRegionBox(App.hpsClient, region, &state.repaintBox) == pm::RegionKind::Error)
    ShowMessage("UM_PAINT", "Cannot Query Region");
  pm::Hrgn previous;
  if (pm::SetClipRegion(App.hpsClient, {}, &previous) == pm::RegionKind::Error)
    ShowMessage("UM_PAINT", "Cannot Set Clip Region");
  if (previous && !pm::DestroyRegion(App.hpsClient, previous)) ReportRegionError();
  LiftBand();
  DrawArea(ps, state.repaintBox);
  PlaceLegend(state, ps, state.legendBox, state.repaintBox);
  LayBand();
  if (!pm::DestroyRegion(App.hpsClient, region)) ReportRegionError();
  ShowScales();
  RepaintScales();
  PutBackReadout();
}

void OnScale(std::unique_ptr<AxisLimits> limits) {
  if (!limits) return;
  TakeScaleLimits(*limits);
  ForwardScale(*limits);
  RepaintClient();
}

// New Y limits for the view in force: the scales take them, and the client is drawn anew.
void OnFitY(FitYLimits limits) {
  AxisLimits forScales;
  TakeFitY(limits.minY, limits.maxY, forScales);
  ForwardScale(forScales);
  RepaintClient();
}

// The band moves over the picture; the scales' kept pels must not hold it half drawn.
void OnBand(const std::optional<BandCorners>& band) {
  HideScales();
  MoveBand(band);
  ShowScales();
}

void PostSizeToScale(pm::Hwnd scale, const char* failure) {
  if (!PostSizeTo(scale)) ShowMessage("UM_SIZE", failure);
}

void OnSize(ClientSize size) {
  TakeClientSize(size.width, size.height);
  PostSizeToScale(App.hwndXScale.load(), "Unable to send to X Scale");
  PostSizeToScale(App.hwndYScale.load(), "Unable to send to Y Scale");
}

void OnScroll(DrawingState& state, LayerPresentation& ps, std::uint16_t position) {
  const pm::Hrgn uncovered = pm::CreateRegion(App.hpsClient, {});
  if (!uncovered) ShowMessage("UM_SCROLL", "Cannot create region");
  TakeAwayReadout();  // it stays where the pointer is; the pels move
  HideScales();       // they put back the pels beneath them before those move
  LiftBand();
  AxisLimits forScales;
  const std::int32_t dx = TakeScrollPosition(position, forScales);
  if (pm::ScrollWindow(App.hwndClient, dx, 0, nullptr, nullptr, uncovered, &state.scrollBox, 0) ==
      pm::RegionKind::Error)
    ShowMessage("UM_SCROLL", "scroll error");
  DrawArea(ps, state.scrollBox);
  // The legend moved with the pels; it stays in its corner.
  const pm::RectL& was = state.legendBox;
  PlaceLegend(state, ps, {was.xLeft + dx, was.yBottom, was.xRight + dx, was.yTop}, state.scrollBox);
  LayBand();
  // The scales take the new limits before they show themselves: a scale paints no
  // background, so labels shown with the old limits would stay under the new ones.
  ForwardScale(forScales);
  ShowScales();
  RepaintScales();
  if (uncovered && !pm::DestroyRegion(App.hpsClient, uncovered))
    ShowMessage("Scroll", "destroy region");
  SetDrawnScrollPos(position);
  PutBackReadout();
}

void Serve(DrawingState& state, LayerPresentation& ps, const pm::Qmsg& m) {
  switch (m.msg) {
    case UM_PAINT:
      OnPaint(state, ps, PaintRegionOf(m));
      break;
    case UM_SCALE:
      OnScale(TakeScale(m));
      break;
    case UM_SIZE:
      OnSize(ClientSizeOf(m));
      break;
    case UM_SCROLL:
      OnScroll(state, ps, ScrollPositionOf(m));
      break;
    case UM_READOUT:
      ServeReadout();
      break;
    case UM_FITY:
      OnFitY(FitYOf(m));
      break;
    case UM_BAND:
      OnBand(BandOf(m));
      break;
    case UM_DRAWN:
      pm::PostEventSem(DrawnSignalOf(m));
      break;
    case UM_QUIT:
      state.quit = true;
      break;
    default:  // a quit message among them: only UM_QUIT ends the loop
      break;
  }
}

// What the messages queued after UM_QUIT carry is freed, not served: once the queue is
// gone from App, posting fails and the sender keeps what it would have handed over.
void DiscardQueue(pm::Hab hab) {
  App.hmqDraw.store({}, std::memory_order_release);
  pm::Qmsg m;
  while (pm::PeekMsg(hab, &m, {}, 0, 0, pm::PM_REMOVE)) {
    if (m.msg == UM_PAINT && PaintRegionOf(m)) pm::DestroyRegion(App.hpsClient, PaintRegionOf(m));
    if (m.msg == UM_SCALE) TakeScale(m).reset();
  }
}

}  // namespace

void DrawingThread(std::uintptr_t) {
  const pm::Hab hab = pm::Initialize(0);
  App.habDraw.store(hab, std::memory_order_release);
  if (!hab) {
    ReportError();
    return;
  }
  const pm::Hmq hmq = pm::CreateMsgQueue(hab, kDrawingQueueSize);
  if (!hmq) {
    ReportError();
    App.habDraw.store({}, std::memory_order_release);
    pm::Terminate(hab);
    return;
  }
  pm::CancelShutdown(hmq, true);
  pm::SetPriority(pm::PRTYS_THREAD, pm::PRTYC_REGULAR, 0, {});
  App.hmqDraw.store(hmq, std::memory_order_release);
  if (!PostReady()) ShowMessage("Client Thread", "Ready Response");

  DrawingState state;
  LayerPresentation ps(App.hpsClient, hab);
  pm::Qmsg m;
  while (!state.quit) {
    pm::GetMsg(hab, &m, {}, 0, 0);
    Serve(state, ps, m);
  }
  // hpsClient stays as start-up made it: nothing draws through it any more.
  DiscardQueue(hab);
  App.habDraw.store({}, std::memory_order_release);
  pm::Terminate(hab);
}

void ForwardScale(const AxisLimits& limits) {
  if (!SendScaleTo(App.hwndXScale.load(), limits))
    ShowMessage("UM_SCALE", "Unable to send to X Scale");
  if (!SendScaleTo(App.hwndYScale.load(), limits))
    ShowMessage("UM_SCALE", "Unable to send to Y Scale");
}

RegionErrorMessage DescribeRegionError(std::uint32_t errorId) {
  const char* text;
  switch (pm::ErrorCode(errorId)) {
    case pm::ERR_REGION_LOCKED:
      text = "\nThe region was locked by another thread ";
      break;
    case pm::ERR_INVALID_HPS:
      text = "\n An invalid presentation-space handle was specified.";
      break;
    case pm::ERR_INVALID_HRGN:
      text = "\nAn invalid region handle was specified.";
      break;
    case pm::ERR_PS_BUSY:
      text = "\n Access the presentation space from more multiple thread";
      break;
    case pm::ERR_REGION_IS_CLIP:
      text = "\nRegion  selected as a clip region.";
      break;
    default:
      text = "\nError not found";
      break;
  }
  RegionErrorMessage message;
  std::snprintf(message.caption, sizeof message.caption, "Region Error Number: %x", errorId);
  std::snprintf(message.text, sizeof message.text, "%s", text);
  return message;
}

void ReportRegionError() {
  const RegionErrorMessage message = DescribeRegionError(pm::GetLastError(App.habDraw.load()));
  ShowMessage(message.caption, message.text);
}
