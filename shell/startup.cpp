#include "shell/startup.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/message.h"
#include "app/report.h"
#include "dialogs/binary_dialog.h"
#include "display/drawing_thread.h"
#include "display/grid.h"
#include "display/scale_windows.h"
#include "files/data_file.h"
#include "files/file_thread.h"
#include "platform/control.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "resources/ids.h"
#include "resources/resources.h"
#include "shell/command_line.h"
#include "shell/help.h"
#include "shell/kept_settings.h"
#include "shell/main_window.h"
#include "shell/navigation.h"
#include "shell/read_queue.h"
#include "shell/services.h"
#include "store/plot_manager.h"

namespace {

constexpr std::uint32_t kFrameFlags =
    pm::FCF_TITLEBAR | pm::FCF_SYSMENU | pm::FCF_MENU | pm::FCF_SIZEBORDER | pm::FCF_MINBUTTON |
    pm::FCF_MAXBUTTON | pm::FCF_HORZSCROLL | pm::FCF_TASKLIST | pm::FCF_ICON | pm::FCF_ACCELTABLE;
static_assert(kFrameFlags == 0xC8BF);
constexpr std::uint32_t kThreadStack = 8192;
constexpr std::uint32_t kErrorBoxStyle = pm::MB_CANCEL | pm::MB_CUACRITICAL | pm::MB_MOVEABLE;
constexpr std::uint16_t kErrorBoxId = 1001;

// The plot model lives for the whole run.
std::unique_ptr<PlotManager> plot;

// Every box of the program as the layer's message box; one that cannot be shown (no
// window system) is written to stderr instead.
std::uint32_t ShowLayerBox(const BoxRequest& box) {
  const std::uint32_t answer =
      box.kind == BoxKind::Error
          ? pm::MessageBox(pm::HWND_DESKTOP, App.hwndFrame, box.text, box.caption, kErrorBoxId,
                           kErrorBoxStyle)
          : pm::MessageBox(pm::HWND_DESKTOP, App.hwndClient, box.text, box.caption, 0, pm::MB_OK);
  if (answer == pm::MBID_ERROR) WriteBoxToStderr(box);
  return answer;
}

// Ends the process now: the other threads may still run, so no destructor may. Only
// stdout is flushed: the file worker may hold DataFile's lock inside a read that never
// returns (a pipe), and flushing every stream would wait for it.
[[noreturn]] void EndProcess(int status) {
  std::fflush(stdout);
  std::_Exit(status);
}

void StartThread(pm::Tid* tid, pm::ThreadEntry entry) {
  if (pm::CreateThread(tid, entry, 0, 0, kThreadStack) == pm::NO_ERROR) return;
  ShowMessage("Initialize", "Thread Start Error");
  ReportError();
  EndProcess(1);
}

// Without a font Qt draws the scale labels as empty boxes and says nothing.
void CheckLabelFont() {
  const pm::Hps probe = pm::CreatePS(App.habMain, {}, {1, 1}, pm::PU_PELS);
  if (pm::QueryFonts(probe, "Helv") == 0)
    ShowMessage("Main", "No font for the scale labels: install fonts-dejavu-core");
  pm::DestroyPS(probe);
}

void CreatePlotManager() {
  try {
    plot = std::make_unique<PlotManager>();
  } catch (const std::bad_alloc&) {
    ShowMessage("Initialize Tracely", "Plot Manager won't start");
  }
  App.pPlot = plot.get();
}

// The menu's check items as the kept choices left them, before a pull-down first opens.
void ShowKeptChecks() {
  const pm::Hwnd menu = pm::WindowFromId(App.hwndFrame, pm::FID_MENU);
  if (!menu) return;
  pm::SetMenuItemAttribute(menu, IDM_GRID, pm::MIA_CHECKED, GridShown());
  pm::SetMenuItemAttribute(menu, IDM_AUTO_FIT_Y, pm::MIA_CHECKED, AutoFitY());
  pm::SetMenuItemAttribute(menu, IDM_FOLLOW, pm::MIA_CHECKED, FollowReads());
}

}  // namespace

void BindReporting() {
  SetMessageHandler(&ShowLayerBox);
}

void StartUp() {
  StartUp(KeptSettings{});
}

void StartUp(const KeptSettings& kept) {
  ResetMainWindow();
  ResetKeptSettings();
  pm::RegisterResources(ProgramResources());
  App.habMain = pm::Initialize(0);
  if (!App.habMain) ReportError();
  App.hmqMain = pm::CreateMsgQueue(App.habMain, 0);
  if (!App.hmqMain) ReportError();
  if (!pm::RegisterClass(App.habMain, "ParentClass", &ClientWindowProc, pm::CS_SIZEREDRAW, 0))
    ReportError();
  App.hwndFrame = pm::CreateStdWindow(pm::HWND_DESKTOP, pm::WS_VISIBLE, kFrameFlags, "ParentClass",
                                      "", 0, ID_MAINWND, &App.hwndClient);
  if (!App.hwndFrame) ReportError();
  App.hpsClient = pm::CreatePS(App.habMain, pm::OpenWindowDC(App.hwndClient), {0, 0},
                               pm::PU_PELS | pm::GPIA_ASSOC);
  if (!App.hpsClient) ShowMessage("Main", "Cannot create hpsClient");
  // Before the drawing thread runs: a box shown later could take its UM_READY.
  CheckLabelFont();
  InitHelp();
  CreatePlotManager();
  BindClipboard();
  // Before the drawing thread draws anything: the first view already has the grid.
  ApplyKeptSettings(kept);
  ShowKeptChecks();
  StartThread(&App.tidDraw, &DrawingThread);
  SetFileState(FS_IDLE);
  StartThread(&App.tidFile, &FileThread);
  pm::Hev files;
  if (pm::CreateEventSem("\\sem32\\files", &files, 0, false) == pm::NO_ERROR) App.hevFiles = files;
  pm::SetWindowText(App.hwndFrame, "Tracely");
  const pm::Hwnd desktop = pm::QueryDesktopWindow(App.habMain);
  const pm::SizeL screen{pm::QuerySysValue(desktop, pm::SV_CXFULLSCREEN),
                         pm::QuerySysValue(desktop, pm::SV_CYFULLSCREEN)};
  App.hpsPaint = pm::CreatePS(App.habMain, {}, screen, pm::PU_PELS);
  if (!App.hpsPaint) ShowMessage("Main", "Cannot Create hpsPaint");
  if (!RegisterScaleClass(App.habMain)) ShowMessage("Main", "Cannot register child");
  App.CurrentPointer = pm::QuerySysPointer(pm::HWND_DESKTOP, pm::SPTR_ARROW, false);
}

void DispatchMainMessage(const pm::Qmsg& m) {
  if (!m.hwnd && (m.msg == UM_READY || m.msg == UM_PICKUP || m.msg == UM_FILEDONE)) {
    ClientWindowProc(App.hwndClient, m.msg, m.mp1, m.mp2);
  } else {
    pm::DispatchMsg(App.habMain, m);
  }
}

void RunMainLoop() {
  pm::Qmsg m;
  while (pm::GetMsg(App.habMain, &m, {}, 0, 0)) DispatchMainMessage(m);
}

void CloseDown() {
  if (App.hwndFrame) pm::DestroyWindow(App.hwndFrame);
  if (App.hmqMain) pm::DestroyMsgQueue(App.hmqMain);
  if (App.habMain) pm::Terminate(App.habMain);
}

namespace {

int RunProgram(const KeptSettings& kept) {
  BindReporting();
  StartUp(kept);
  RunMainLoop();
  // Without its window the program could not start: that is a failure, and its choices
  // are those it started with.
  const int status = App.hwndFrame ? 0 : 1;
  if (App.hwndFrame) SaveKeptSettings();
  if (!WorkersEnded()) EndProcess(status);
  CloseDown();
  return status;
}

// The Binary Format dialog opens with the choices of the command line.
BinaryFormat BinaryChoicesOf(const BinaryOption& binary) {
  BinaryFormat format;
  format.incrementCol1 = binary.incrementCol1 ? 1 : 0;
  format.appendToExisting = binary.appendToExisting ? 1 : 0;
  format.formatUnsignedByte = binary.elementType == BT_UBYTE ? 1 : 0;
  format.formatFloat = binary.elementType == BT_FLOAT ? 1 : 0;
  format.formatDouble = binary.elementType == BT_DOUBLE ? 1 : 0;
  format.formatInteger = binary.elementType == BT_INT ? 1 : 0;
  return format;
}

}  // namespace

int RunTracely() {
  return RunProgram(ReadKeptSettings());
}

int RunTracely(const CommandLine& line) {
  switch (line.action) {
    case CommandLine::Action::Help:
      std::fputs(Usage().c_str(), stdout);
      return 0;
    case CommandLine::Action::Version:
      std::printf("%s\n", VersionLine().c_str());
      return 0;
    case CommandLine::Action::Refused:
      std::fprintf(stderr, "tracely: %s\n", line.refusal.c_str());
      return 2;
    case CommandLine::Action::Run:
      break;
  }
  for (const std::string& note : line.notes) std::fprintf(stderr, "tracely: %s\n", note.c_str());
  std::vector<QueuedFile> files;
  if (!OpenCommandLineFiles(line, files)) return 2;
  KeptSettings kept = ReadKeptSettings();
  if (line.binary) kept.binary = BinaryChoicesOf(*line.binary);
  if (line.follow) kept.follow = true;
  QueueFiles(std::move(files));
  return RunProgram(kept);
}
