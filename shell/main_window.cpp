#include "shell/main_window.h"

#include <memory>

#include "app/app_state.h"
#include "app/client_messages.h"
#include "app/drawing_messages.h"
#include "app/message.h"
#include "app/report.h"
#include "app/scale_messages.h"
#include "display/readout.h"
#include "display/scale_windows.h"
#include "display/view_scroll_bar.h"
#include "display/view_transform.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/params.h"
#include "platform/windows.h"
#include "resources/ids.h"
#include "shell/commands.h"
#include "store/plot_manager.h"

namespace {

// What the client keeps between messages.
struct MainWindowState {
  std::uint16_t usPickedScale = kNoScalePicked;  // the scale picked up with button 1
  pm::PointL ptlPick;                            // the client's place in its frame then
  bool quitting = false;                         // Quit has run: commands are ignored
  bool workersEnded = false;                     // Quit saw both other threads end
};

MainWindowState MainWindow;

void OnSize(pm::MParam mp2) {
  const pm::SizeL size = pm::SizeOf(mp2);
  PostClientSize({static_cast<std::uint16_t>(size.cx), static_cast<std::uint16_t>(size.cy)});
}

// The client never paints itself: the area to repaint goes to the drawing thread, with
// the scales' marks taken away first so that they are not drawn over.
void OnPaint(pm::Hwnd hwnd) {
  const pm::Hrgn region = pm::CreateRegion(App.hpsPaint, {});
  if (pm::QueryUpdateRegion(hwnd, region) == pm::RegionKind::Error) {
    // The area cannot be handed on: it counts as painted before the box, whose modal loop
    // would otherwise take this paint again, and again inside that box.
    pm::ValidateRegion(hwnd, {}, false);
    ShowMessage("WM_PAINT", "Unable to create region");
  }
  HideScales();
  pm::ValidateRegion(hwnd, region, false);
  // A region the drawing thread never gets would be lost.
  if (!PostPaint(region) && region) pm::DestroyRegion(App.hpsPaint, region);
}

// A burst of scroll-bar messages costs one scroll: only the last one waiting counts.
pm::MResult OnHScroll(pm::MParam mp2) {
  pm::Qmsg waiting;
  while (pm::PeekMsg(App.habMain, &waiting, {}, pm::WM_HSCROLL, pm::WM_HSCROLL, pm::PM_REMOVE))
    mp2 = waiting.mp2;
  return DoHScroll(mp2);
}

// Only the Services pull-down changes: Cut and Copy need a plotted column, Paste text
// on the clipboard.
void OnInitMenu(pm::MParam mp1, pm::MParam mp2) {
  if (pm::MenuIdOf(mp1) != IDM_SERVICES) return;
  const pm::Hwnd menu = pm::MenuWindowOf(mp2);
  const bool nothingPlotted = !App.pPlot || App.pPlot->EnabledCount.load() == 0;
  pm::SetMenuItemAttribute(menu, IDM_COPY, pm::MIA_DISABLED, nothingPlotted);
  pm::SetMenuItemAttribute(menu, IDM_CUT, pm::MIA_DISABLED, nothingPlotted);
  bool text = false;  // our own block, or any other program's plain text
  if (pm::OpenClipbrd(App.habMain)) {
    text = pm::QueryClipbrdFmtInfo(App.habMain, pm::CF_TEXT, nullptr);
    pm::CloseClipbrd(App.habMain);
  }
  pm::SetMenuItemAttribute(menu, IDM_PASTE, pm::MIA_DISABLED, !text);
}

pm::MResult OnMouseMove(pm::PointL at) {
  pm::SetPointer(pm::HWND_DESKTOP, App.CurrentPointer);
  ReadoutPointerAt(at);
  return MainWindow.usPickedScale != kNoScalePicked ? 1 : 0;
}

// Ctrl+Shift+C copies the readout's values.
pm::MResult OnChar(const pm::KeyStroke& key) {
  if (key.Has(pm::KC_CHAR) && key.Modifiers(pm::KC_CTRL | pm::KC_SHIFT) &&
      (key.character == 'C' || key.character == 'c'))
    return CopyReadoutText() ? 1 : 0;
  return 0;
}

void OnPickUp(std::uint16_t scaleId) {
  if (MainWindow.usPickedScale != kNoScalePicked) return;
  MainWindow.usPickedScale = scaleId;
  SuspendReadout(true);  // the scale's box and its drop must not meet the readout
  pm::WindowPos pos;
  pm::QueryWindowPos(App.hwndClient, &pos);
  MainWindow.ptlPick = {pos.x, pos.y};
  if (!DrawPickupBox(App.hpsPaint, MainWindow.usPickedScale, MainWindow.ptlPick))
    ShowMessage("UM_FDRAW", "Cannot Draw Child Box");
}

// Drops the picked-up scale where button 1 went up. A scale posts its pick-up when it
// handles the press, behind a release that was already queued: that pick-up is taken first.
pm::MResult OnButton1Up(pm::PointL at) {
  App.CurrentPointer = pm::QuerySysPointer(pm::HWND_DESKTOP, pm::SPTR_ARROW, false);
  pm::Qmsg pickUp;
  if (pm::PeekMsg(App.habMain, &pickUp, {}, UM_PICKUP, UM_PICKUP, pm::PM_REMOVE))
    OnPickUp(PickedScaleOf(pickUp.mp1));
  if (MainWindow.usPickedScale == kNoScalePicked) return 0;
  MainWindow.usPickedScale = kNoScalePicked;
  HideScales();
  if (const pm::Hwnd scale = FindPickedScale()) {
    if (!SendDropTo(scale, at)) ShowMessage("WM_BUTTON!UP", "Unable to sent to shild");
  }
  pm::SetCapture(pm::HWND_DESKTOP, {});
  ShowScales();
  RepaintScales();
  SuspendReadout(false);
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

}  // namespace

void ResetMainWindow() {
  MainWindow = MainWindowState{};
}

std::uint16_t PickedScale() {
  return MainWindow.usPickedScale;
}

void MarkQuitRun(bool workersEnded) {
  MainWindow.workersEnded = workersEnded;
  MainWindow.quitting = true;
}

bool QuitHasRun() {
  return MainWindow.quitting;
}

bool WorkersEnded() {
  return MainWindow.workersEnded;
}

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
      return OnMouseMove(pm::PointerOf(mp1));
    case pm::WM_MOUSELEAVE:
      ReadoutPointerLeft();
      return 0;
    case pm::WM_CHAR:
      return OnChar(pm::KeyStrokeOf(mp1, mp2));
    case pm::WM_BUTTON1UP:
      return OnButton1Up(pm::PointerOf(mp1));
    case UM_READY:
      OnReady(hwnd);
      return 0;
    case UM_PICKUP:
      OnPickUp(PickedScaleOf(mp1));
      return 0;
    default:
      return pm::DefWindowProc(hwnd, msg, mp1, mp2);
  }
}
