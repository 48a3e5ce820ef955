#include "shell/main_window.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/client_messages.h"
#include "app/drawing_messages.h"
#include "app/message.h"
#include "app/report.h"
#include "app/scale_messages.h"
#include "display/grid.h"
#include "display/readout.h"
#include "display/scale_windows.h"
#include "display/view_scroll_bar.h"
#include "display/view_transform.h"
#include "files/data_file.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/params.h"
#include "platform/resource_types.h"
#include "platform/windows.h"
#include "resources/ids.h"
#include "shell/commands.h"
#include "shell/follow_command.h"
#include "shell/kept_settings.h"
#include "shell/navigation.h"
#include "shell/read_progress_view.h"
#include "shell/read_queue.h"
#include "store/plot_manager.h"

namespace {

// What the client keeps between messages.
struct MainWindowState {
  std::uint16_t usPickedScale = kNoScalePicked;  // the scale picked up with button 1
  pm::PointL ptlPick;                            // the client's place in its frame then
  bool quitting = false;                         // Quit has run: commands are ignored
  bool workersEnded = false;                     // Quit saw both other threads end
  bool banding = false;                          // button 1 is dragging a rubber band
  pm::PointL bandFrom;                           // where it went down
};

MainWindowState MainWindow;

void OnSize(pm::MParam mp2) {
  const pm::SizeL size = pm::SizeOf(mp2);
  NoteClientSize(size.cx, size.cy);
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
  const std::uint32_t posted = DoHScroll(mp2);
  if (posted) AfterScrollStep();
  return posted;
}

// The Options pull-down shows its two settings checked; in the Services pull-down Cut and
// Copy need a plotted column, Paste text on the clipboard.
void OnInitMenu(pm::MParam mp1, pm::MParam mp2) {
  const pm::Hwnd menu = pm::MenuWindowOf(mp2);
  if (pm::MenuIdOf(mp1) == IDM_OPTIONS) {
    pm::SetMenuItemAttribute(menu, IDM_AUTO_FIT_Y, pm::MIA_CHECKED, AutoFitY());
    pm::SetMenuItemAttribute(menu, IDM_GRID, pm::MIA_CHECKED, GridShown());
    return;
  }
  if (pm::MenuIdOf(mp1) != IDM_SERVICES) return;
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

// A pel of the client for a pointer that the capture may have taken outside it.
pm::PointL InsideClient(pm::PointL at) {
  const auto clamp = [](std::int32_t v, std::int32_t size) {
    return std::clamp(v, 0, std::max(size - 1, 0));
  };
  return {clamp(at.x, NavClientWidth()), clamp(at.y, NavClientHeight())};
}

pm::MResult OnMouseMove(pm::PointL at) {
  pm::SetPointer(pm::HWND_DESKTOP, App.CurrentPointer);
  const bool picked = MainWindow.usPickedScale != kNoScalePicked;
  if (MainWindow.banding) {
    PostBand({MainWindow.bandFrom, InsideClient(at)});
  } else if (!picked) {
    ReadoutPointerAt(at);
  }
  return picked ? 1 : 0;
}

// Button 1 down over the plot starts a rubber band, which has the mouse until it ends.
void OnButton1Down(pm::Hwnd hwnd, pm::PointL at) {
  if (MainWindow.usPickedScale != kNoScalePicked || MainWindow.banding) return;
  MainWindow.banding = true;
  MainWindow.bandFrom = InsideClient(at);
  pm::SetCapture(pm::HWND_DESKTOP, hwnd);
  SuspendReadout(true);
}

void EndBand() {
  MainWindow.banding = false;
  pm::SetCapture(pm::HWND_DESKTOP, {});
  PostNoBand();
  SuspendReadout(false);
}

void OnPickUp(std::uint16_t scaleId) {
  if (MainWindow.usPickedScale != kNoScalePicked) return;
  MainWindow.usPickedScale = scaleId;
  pm::WindowPos pos;
  pm::QueryWindowPos(App.hwndClient, &pos);
  MainWindow.ptlPick = {pos.x, pos.y};
  SuspendReadout(true);
  if (!DrawPickupBox(App.hpsPaint, MainWindow.usPickedScale, MainWindow.ptlPick))
    ShowMessage("UM_FDRAW", "Cannot Draw Child Box");
}

// Drops the picked-up scale where button 1 went up. A scale posts its pick-up when it
// handles the press, behind a release that was already queued: that pick-up is taken first.
pm::MResult OnButton1Up(pm::PointL at) {
  if (MainWindow.banding) {
    EndBand();
    const std::optional<AxisLimits> limits = BandLimits(
        ViewNow(), NavClientWidth(), NavClientHeight(), MainWindow.bandFrom, InsideClient(at));
    if (limits) {
      ShowView(*limits);
      return 0;
    }
    // A band this small is a click.
  }
  App.CurrentPointer = pm::QuerySysPointer(pm::HWND_DESKTOP, pm::SPTR_ARROW, false);
  pm::Qmsg pickUp;
  if (pm::PeekMsg(App.habMain, &pickUp, {}, UM_PICKUP, UM_PICKUP, pm::PM_REMOVE))
    OnPickUp(PickedScaleOf(pickUp.mp1));
  if (MainWindow.usPickedScale == kNoScalePicked) return 0;
  MainWindow.usPickedScale = kNoScalePicked;
  SuspendReadout(false);
  HideScales();
  if (const pm::Hwnd scale = FindPickedScale()) {
    if (!SendDropTo(scale, at)) ShowMessage("WM_BUTTON!UP", "Unable to sent to shild");
  }
  pm::SetCapture(pm::HWND_DESKTOP, {});
  ShowScales();
  RepaintScales();
  return 1;
}

// One scroll-bar command, as its arrows and page areas give it.
void ScrollStep(std::uint16_t command) {
  if (DoHScroll(pm::MpFromScroll(0, command))) AfterScrollStep();
}

// The wheel zooms X around the pointer, with Ctrl Y, and with Shift pans (turned away
// from the user: towards smaller X).
void OnWheel(pm::PointL at, pm::MParam mp2) {
  const std::int32_t notches = pm::WheelNotchesOf(mp2);
  const std::uint16_t held = pm::WheelFlagsOf(mp2) & (pm::KC_SHIFT | pm::KC_CTRL | pm::KC_ALT);
  if (held == 0) ZoomXAt(at.x, notches);
  if (held == pm::KC_CTRL) ZoomYAt(at.y, notches);
  if (held == pm::KC_SHIFT) Pan(-notches);
}

// The keys of the plot. Answers whether the key was one of them.
bool OnVirtualKey(const pm::KeyStroke& key) {
  const bool plain = key.Modifiers(0);
  const bool ctrl = key.Modifiers(pm::KC_CTRL);
  switch (key.virtualKey) {
    case pm::VK_LEFT:
      if (plain) ScrollStep(pm::SB_LINELEFT);
      if (ctrl) Pan(-1);
      return plain || ctrl;
    case pm::VK_RIGHT:
      if (plain) ScrollStep(pm::SB_LINERIGHT);
      if (ctrl) Pan(1);
      return plain || ctrl;
    case pm::VK_PAGEUP:
      if (plain) ScrollStep(pm::SB_PAGELEFT);
      return plain;
    case pm::VK_PAGEDOWN:
      if (plain) ScrollStep(pm::SB_PAGERIGHT);
      return plain;
    case pm::VK_HOME:
      if (plain) ShowWholeData();
      if (ctrl) PanToDataStart();
      return plain || ctrl;
    case pm::VK_END:
      if (ctrl) PanToDataEnd();
      return ctrl;
    case pm::VK_BACKSPACE:
      if (plain) GoBack();
      return plain;
    case pm::VK_ESC:
      if (MainWindow.banding) EndBand();
      return true;
    default:
      return false;
  }
}

bool OnCharacter(const pm::KeyStroke& key) {
  const bool shiftOnly = key.Modifiers(0) || key.Modifiers(pm::KC_SHIFT);
  switch (key.character) {
    case '+':
    case '=':
      if (shiftOnly) ZoomXAroundMiddle(1);
      return shiftOnly;
    case '-':
      if (shiftOnly) ZoomXAroundMiddle(-1);
      return shiftOnly;
    case 'f':
    case 'F':
      if (shiftOnly) FitY();
      return shiftOnly;
    case 'c':
    case 'C':
      if (!key.Modifiers(pm::KC_CTRL | pm::KC_SHIFT)) return false;
      CopyReadoutText();
      return true;
    default:
      return false;
  }
}

pm::MResult OnChar(pm::MParam mp1, pm::MParam mp2) {
  const pm::KeyStroke key = pm::KeyStrokeOf(mp1, mp2);
  if (key.Has(pm::KC_KEYUP)) return 0;
  const bool used = key.Has(pm::KC_VIRTUALKEY) ? OnVirtualKey(key) : OnCharacter(key);
  return used ? 1 : 0;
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
  const FramePlace place = FramePlaceAtStart();  // the first run's, or the one kept
  if (!pm::SetWindowPos(App.hwndFrame, {}, place.x, place.y, place.width, place.height,
                        pm::SWP_SIZE | pm::SWP_MOVE | pm::SWP_SHOW | pm::SWP_ACTIVATE))
    ReportError();
  App.hwndHScroll = pm::WindowFromId(App.hwndFrame, pm::FID_HORZSCROLL);
  SetFollowing(Following());  // the menu shows --follow
  SetAxisLimits(std::make_unique<AxisLimits>(AxisLimits{0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f}));
  ReadQueuedFiles();  // those of the command line, after the first view
}

// Files dropped on the window: taken as on the command line, the first opened and the
// others imported after it; with Ctrl held all imported, after what is waiting already.
// Those that do not open are named in one box and left out.
void OnDropFiles(pm::MParam mp1, pm::MParam mp2) {
  const pm::FileDrop drop = pm::TakeFileDrop(mp1, mp2);
  if (QuitHasRun() || drop.paths.empty()) return;
  const bool importAll = (drop.flags & pm::KC_CTRL) != 0;
  std::vector<QueuedFile> files;
  std::string unopened;
  for (const std::string& path : drop.paths) {
    OpenedFile file(OpenForReading(path));
    if (!file) {
      unopened += (unopened.empty() ? "" : ", ") + path;
      continue;
    }
    QueuedFile queued;
    queued.path = path;
    queued.file = std::move(file);
    queued.opens = !importAll && files.empty();
    files.push_back(std::move(queued));
  }
  if (!unopened.empty()) ShowMessage("FileOpen", ("File cannot be opened: " + unopened).c_str());
  if (files.empty()) return;
  if (!importAll) ForgetQueuedFiles();  // a file that opens replaces what was to come
  QueueFiles(std::move(files));
  ReadQueuedFiles();
}

}  // namespace

void ResetMainWindow() {
  MainWindow = MainWindowState{};
  ResetNavigation();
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
    case pm::WM_BUTTON1DOWN:
      OnButton1Down(hwnd, pm::PointerOf(mp1));
      return 1;
    case pm::WM_MOUSEWHEEL:
      OnWheel(pm::PointerOf(mp1), mp2);
      return 1;
    case pm::WM_CHAR:
      return OnChar(mp1, mp2);
    case pm::WM_BUTTON1UP:
      return OnButton1Up(pm::PointerOf(mp1));
    case UM_READY:
      OnReady(hwnd);
      return 0;
    case UM_PICKUP:
      OnPickUp(PickedScaleOf(mp1));
      return 0;
    case UM_FILEDONE:
      ReadQueuedFiles();
      ResumeFollowing();  // after a Save as that paused it
      return 0;
    case UM_FOLLOWAPPEND:
      OnFollowAppend(TakeFollowGrowth(mp1));
      return 0;
    case UM_FOLLOWEND:
      OnFollowEnd(FollowRereadOf(mp1));
      return 0;
    case UM_READPROGRESS:
      OnReadProgress();
      return 0;
    case pm::WM_DROPFILES:
      OnDropFiles(mp1, mp2);
      return 0;
    default:
      return pm::DefWindowProc(hwnd, msg, mp1, mp2);
  }
}
