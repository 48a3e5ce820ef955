/*
 * Turns zooms, pans and fits into new axis limits for the main thread. A zoom or pan computes
 * limits from ViewNow and passes them to ShowView, which remembers the view being left, fits Y if
 * Auto fit Y is on, and installs the result. Nav holds the history, that switch and the client
 * size, which the zooms need noted beforehand.
 */
#include "shell/navigation.h"

#include <memory>

#include "display/fit_y.h"
#include "display/view_history.h"
#include "display/view_scroll_bar.h"
#include "platform/message_numbers.h"
#include "platform/params.h"
#include "store/plot_manager.h"

namespace {

struct NavigationState {
  ViewHistory history;
  bool autoFitY = false;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

NavigationState Nav;

// Y fitted to the plotted values over minX..maxX, or none when there are none.
std::optional<YRange> FittedY(double minX, double maxX) {
  if (!App.pPlot) return std::nullopt;
  const std::optional<YExtent> extent = VisibleYExtent(*App.pPlot, minX, maxX);
  if (!extent) return std::nullopt;
  return FitMargin(extent->lo, extent->hi);
}

void Install(const AxisLimits& limits) {
  SetAxisLimits(std::make_unique<AxisLimits>(limits));
}

}  // namespace

void NoteClientSize(std::int32_t width, std::int32_t height) {
  Nav.width = width;
  Nav.height = height;
}

std::int32_t NavClientWidth() {
  return Nav.width;
}

std::int32_t NavClientHeight() {
  return Nav.height;
}

ViewState ViewNow() {
  return {LimitsInForce(), QueryScrollWords().ScrollPos};
}

void ShowView(const AxisLimits& limits) {
  // Pushed before Install, because ViewNow reads the limits in force.
  Nav.history.Push(ViewNow());
  AxisLimits shown = limits;
  if (Nav.autoFitY) {
    // With no plotted value in the new X range, the caller's Y limits stand.
    if (const std::optional<YRange> y = FittedY(shown.MinX, shown.MaxX)) {
      shown.MinY = y->minY;
      shown.MaxY = y->maxY;
    }
  }
  Install(shown);
}

void RememberViewNow() {
  Nav.history.Push(ViewNow());
}

bool GoBack() {
  const std::optional<ViewState> view = Nav.history.Back();
  if (!view) return false;
  Install(view->limits);
  // Installing limits leaves the scroll position at 0, so a remembered position is restored
  // afterwards, and 0 needs no step.
  if (view->scrollPos != 0) DoHScroll(pm::MpFromScroll(view->scrollPos, pm::SB_SLIDERPOSITION));
  return true;
}

void ShowWholeData() {
  if (!App.pPlot) return;
  Nav.history.Push(ViewNow());
  // Bypasses ShowView, so the whole Y range stands even with Auto fit Y on.
  Install(*App.pPlot->WholeView());
}

bool FitY(bool remember) {
  // The visible part, not the full limits: magnification and scrolling may show less.
  const VisibleRange visible = VisibleOf(ViewNow());
  const std::optional<YRange> y = FittedY(visible.minX, visible.maxX);
  if (!y) return false;
  // Pushed only once a fit exists, so a failed fit adds no history entry.
  if (remember) Nav.history.Push(ViewNow());
  SetYLimits(y->minY, y->maxY);
  return true;
}

void ZoomXAt(std::int32_t pelX, std::int32_t notches) {
  // Zero notches would push a view that did not change.
  if (notches != 0) ShowView(ZoomX(ViewNow(), Nav.width, pelX, notches));
}

void ZoomYAt(std::int32_t pelY, std::int32_t notches) {
  if (notches != 0) ShowView(ZoomY(ViewNow(), Nav.height, pelY, notches));
}

void ZoomXAroundMiddle(std::int32_t notches) {
  ZoomXAt(Nav.width / 2, notches);
}

void Pan(std::int32_t tenths) {
  if (tenths != 0) ShowView(PanX(ViewNow(), tenths));
}

void PanToDataStart() {
  if (App.pPlot) ShowView(PanToStart(ViewNow(), App.pPlot->WholeView()->MinX));
}

void PanToDataEnd() {
  if (App.pPlot) ShowView(PanToEnd(ViewNow(), App.pPlot->WholeView()->MaxX));
}

void AfterScrollStep() {
  // Unremembered, so a run of scroll steps does not fill the history.
  if (Nav.autoFitY) FitY(false);
}

void SetAutoFitY(bool on) {
  Nav.autoFitY = on;
}

bool AutoFitY() {
  return Nav.autoFitY;
}

void ClearViewHistory() {
  Nav.history.Clear();
}

std::size_t ViewHistorySize() {
  return Nav.history.Size();
}

void ResetNavigation() {
  Nav.history.Clear();
  Nav.autoFitY = false;
  Nav.width = 0;
  Nav.height = 0;
}
