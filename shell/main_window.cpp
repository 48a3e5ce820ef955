#include "shell/main_window.h"

#include <memory>

#include "display/scale_windows.h"
#include "display/view_transform.h"
#include "platform/controls.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/windows.h"
#include "resources/ids.h"
#include "shell/app_state.h"
#include "shell/commands.h"
#include "shell/message.h"
#include "shell/report.h"
#include "store/plot_manager.h"

MainWindowState MainWindow;

namespace {

void OnSize(pm::MParam mp2) {
  PostToDrawing(UM_SIZE, 0, mp2);
}

// The client never paints itself: the area to repaint goes to the drawing thread, with
// the scales' marks taken away first so that they are not drawn over.
void OnPaint(pm::Hwnd hwnd) {
  const pm::Hrgn region = pm::CreateRegion(App.hpsPaint, {});
  if (pm::QueryUpdateRegion(hwnd, region) == pm::RegionKind::Error)
    ShowMessage("WM_PAINT", "Unable to create region");
  HideScales();
  pm::ValidateRegion(hwnd, region, false);  // no region: all of it, so no paint loops
  // A region the drawing thread never gets would be lost.
  if (region && !PostToDrawing(UM_PAINT, pm::MpFromHandle(region), 0))
    pm::DestroyRegion(App.hpsPaint, region);
}

// A burst of scroll-bar messages costs one scroll: only the last one waiting counts.
pm::MResult OnHScroll(pm::MParam mp2) {
  pm::Qmsg waiting;
  while (pm::PeekMsg(App.habMain, &waiting, {}, pm::WM_HSCROLL, pm::WM_HSCROLL, pm::PM_REMOVE))
    mp2 = waiting.mp2;
  return DoHScroll(mp2);
}

void SetItemDisabled(pm::Hwnd menu, std::uint16_t item, bool disabled) {
  const auto attribute =
      static_cast<std::uint16_t>(disabled ? pm::MIA_DISABLED : ~pm::MIA_DISABLED);
  pm::SendMsg(menu, pm::MM_SETITEMATTR, pm::MpFromShorts(item, 1),
              pm::MpFromShorts(pm::MIA_DISABLED, attribute));
}

// Only the Services pull-down changes: Cut and Copy need a plotted column, Paste text
// on the clipboard.
void OnInitMenu(pm::MParam mp1, pm::MParam mp2) {
  if (pm::LowShort(mp1) != IDM_SERVICES) return;
  const pm::Hwnd menu = pm::HandleFromMp<pm::Hwnd>(mp2);
  const bool nothingPlotted = !App.pPlot || App.pPlot->EnabledCount.load() == 0;
  SetItemDisabled(menu, IDM_COPY, nothingPlotted);
  SetItemDisabled(menu, IDM_CUT, nothingPlotted);
}

pm::MResult OnMouseMove() {
  pm::SetPointer(pm::HWND_DESKTOP, App.CurrentPointer);
  return MainWindow.usPickedScale != kNoScalePicked ? 1 : 0;
}

// Drops the picked-up scale where button 1 went up.
pm::MResult OnButton1Up(pm::MParam mp1) {
  App.CurrentPointer = pm::QuerySysPointer(pm::HWND_DESKTOP, pm::SPTR_ARROW, false);
  if (MainWindow.usPickedScale == kNoScalePicked) return 0;
  MainWindow.usPickedScale = kNoScalePicked;
  HideScales();
  if (const pm::Hwnd scale = FindPickedScale()) {
    if (!pm::SendMsg(scale, UM_DROP, mp1, 0))
      ShowMessage("WM_BUTTON!UP", "Unable to sent to shild");
  }
  pm::SetCapture(pm::HWND_DESKTOP, {});
  ShowScales();
  RepaintScales();
  return 1;
}

// The drawing thread runs: the scales, the frame on the screen, and the first view.
void OnReady(pm::Hwnd hwnd) {
  if (!App.hpsClient) ShowMessage("Start Client", "no hps");
  App.hwndYScale = CreateScale(hwnd, YSCALE_ID);
  if (!App.hwndYScale.load()) {
    ShowMessage("UM_READY", "Create Y Scale Error");
  } else {
    App.hwndXScale = CreateScale(hwnd, XSCALE_ID);
    if (!App.hwndXScale.load()) ShowMessage("UM_READY", "Create X Scale Error");
  }
  if (!pm::SetWindowPos(App.hwndFrame, {}, 0, 0, kFrameWidth, kFrameHeight,
                        pm::SWP_SIZE | pm::SWP_MOVE | pm::SWP_SHOW | pm::SWP_ACTIVATE))
    ReportError();
  App.hwndHScroll = pm::WindowFromId(App.hwndFrame, pm::FID_HORZSCROLL);
  SetAxisLimits(std::make_unique<AxisLimits>(AxisLimits{0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f}));
}

void OnPickUp(pm::MParam mp1) {
  if (MainWindow.usPickedScale != kNoScalePicked) return;
  MainWindow.usPickedScale = pm::LowShort(mp1);
  pm::WindowPos pos;
  pm::QueryWindowPos(App.hwndClient, &pos);
  MainWindow.ptlPick = {pos.x, pos.y};
  if (!DrawPickupBox(App.hpsPaint, MainWindow.usPickedScale, MainWindow.ptlPick))
    ShowMessage("UM_FDRAW", "Cannot Draw Child Box");
}

}  // namespace

pm::MResult ClientWindowProc(pm::Hwnd hwnd, pm::Msg msg, pm::MParam mp1, pm::MParam mp2) {
  switch (msg) {
    case pm::WM_CREATE:
      return 0;
    case pm::WM_SIZE:
      OnSize(mp2);
      return 0;
    case pm::WM_COMMAND:
      return DoCommand(hwnd, mp1, mp2);
    case pm::WM_PAINT:
      OnPaint(hwnd);
      return 0;
    case pm::WM_HSCROLL:
      return OnHScroll(mp2);
    case pm::WM_INITMENU:
      OnInitMenu(mp1, mp2);
      return 0;
    case pm::WM_MOUSEMOVE:
      return OnMouseMove();
    case pm::WM_BUTTON1UP:
      return OnButton1Up(mp1);
    case UM_READY:
      OnReady(hwnd);
      return 0;
    case UM_PICKUP:
      OnPickUp(mp1);
      return 0;
    default:
      return pm::DefWindowProc(hwnd, msg, mp1, mp2);
  }
}
