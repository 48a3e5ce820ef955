#include "shell/commands.h"

#include <cstdint>
#include <cstdio>

#include "app/app_state.h"
#include "app/drawing_messages.h"
#include "app/message.h"
#include "app/report.h"
#include "display/grid.h"
#include "display/legend.h"
#include "files/data_file.h"
#include "files/file_thread.h"
#include "platform/control.h"
#include "platform/controls.h"
#include "platform/messages.h"
#include "platform/params.h"
#include "platform/windows.h"
#include "resources/ids.h"
#include "shell/dialog_commands.h"
#include "shell/follow_command.h"
#include "shell/help.h"
#include "shell/main_window.h"
#include "shell/navigation.h"
#include "shell/picture_command.h"
#include "shell/read_queue.h"
#include "shell/services.h"
#include "store/plot_manager.h"

namespace {

// The orderly end. The waits serve what the other threads send meanwhile (a scale's
// UM_HIDE, the scroll bar's reset after a read), so none of them waits for the other. A
// worker that did not answer the abort is stuck in its file (a pipe that never ends): it
// is not waited for, and the process ends after the loop as when the window is closed.
void Quit() {
  ForgetQueuedFiles();
  PostQuit();
  const bool fileIdle = AbortFileOp();
  SetFileState(FS_EXIT);  // also ends an operation as soon as its file lets it go
  pm::WaitThread(App.tidDraw);
  if (fileIdle) pm::WaitThread(App.tidFile);
  MarkQuitRun(fileIdle);
  pm::PostMsg(App.hwndFrame, pm::WM_CLOSE, 0, 0);
}

// Reads the file named in DataFileName, without a dialog; a file that does not open
// changes nothing and says nothing.
void Read() {
  if (!ReadyToUseData()) return;
  std::FILE* file = OpenForReading(App.DataFileName);
  if (!file) return;
  App.DataFile = file;
  ClearViewHistory();
  App.pPlot->ClearBuff();
  SetFileState(FS_READTEXT);
}

// A check item of the menu bar shows the setting it toggled (a frame without a menu has
// none to show).
void ShowChecked(std::uint16_t item, bool on) {
  if (const pm::Hwnd menu = pm::WindowFromId(App.hwndFrame, pm::FID_MENU))
    pm::SetMenuItemAttribute(menu, item, pm::MIA_CHECKED, on);
}

// The commands that put other columns in place of the followed file's, or add to them:
// the file is no longer followed.
bool EndsFollowing(std::int16_t command) {
  switch (command) {
    case IDM_CUT:
    case IDM_PASTE:
    case IDM_IMPORT:
    case IDM_BINARY:
      return true;
    default:
      return false;
  }
}

pm::MResult RunCommand(pm::Hwnd hwnd, std::int16_t command, pm::MParam mp1, pm::MParam mp2);

}  // namespace

bool ReadyToUseData() {
  ForgetQueuedFiles();  // the user's command comes before the files still waiting
  return App.pPlot && AbortFileOp();
}

pm::MResult DoCommand(pm::Hwnd hwnd, pm::MParam mp1, pm::MParam mp2) {
  const auto command = static_cast<std::int16_t>(pm::CommandOf(mp1));
  if (QuitHasRun()) return 0;  // the threads they would drive are gone
  if (EndsFollowing(command)) EndFollowing();
  const pm::MResult result = RunCommand(hwnd, command, mp1, mp2);
  // A command that only stopped the worker for a while (Copy, a dialog given up) lets a
  // paused follow go on; Save as does once it is written.
  if (!QuitHasRun()) ResumeFollowing();
  return result;
}

namespace {

pm::MResult RunCommand(pm::Hwnd hwnd, std::int16_t command, pm::MParam mp1, pm::MParam mp2) {
  switch (command) {
    case IDM_QUIT:
      Quit();
      break;
    case IDM_READ:
      Read();
      break;
    // Files, dialogs, the legend and help.
    case IDM_OPEN:
      OpenCommand();
      break;
    case IDM_IMPORT:
      ImportCommand();
      break;
    case IDM_SAVEAS:
      SaveAsCommand();
      break;
    case IDM_BINARY:
      BinaryCommand();
      break;
    case IDM_SAVE_PICTURE:
      SavePictureCommand();
      break;
    case IDM_AXIS:
      AxisCommand();
      break;
    case IDM_COLUMNS:
      ColumnsCommand();
      break;
    case IDM_HEADINGS:
      ToggleLegend();
      break;
    case IDM_INSTRUCTIONS:
      ShowHelpPanel(PANEL_INSTRUCTIONS);
      break;
    case IDM_PRODUCT_INFO:
      ShowHelpPanel(PANEL_PRODUCT_INFO);
      break;
    case IDM_NEW:
      ShowMessage("Not Yet Implemented", "This will open a new instance of tracely");
      break;
    case IDM_PRINT:
      ShowMessage("Not Yet Implemented", "Look for this in release 1.6");
      break;
    case IDM_HIDE_SCALES:
      HideScales();
      break;
    case IDM_SHOW_SCALES:
      ShowScales();
      break;
    case IDM_REPAINT:
      RepaintClient();
      break;
    case IDM_REPAINT_SCALES:
      RepaintScales();
      break;
    case IDM_CUT:
      CutCommand();
      break;
    case IDM_COPY:
      CopyCommand();
      break;
    case IDM_PASTE:
      PasteCommand();
      break;
    // Moving about the data.
    case IDM_FIT_Y:
      FitY();
      break;
    case IDM_AUTO_FIT_Y:
      SetAutoFitY(!AutoFitY());
      ShowChecked(IDM_AUTO_FIT_Y, AutoFitY());
      break;
    case IDM_WHOLE_DATA:
      ShowWholeData();
      break;
    case IDM_GRID:
      SetGridShown(!GridShown());
      ShowChecked(IDM_GRID, GridShown());
      RepaintClient();
      break;
    case IDM_FOLLOW:
      FollowCommand();
      break;
    default:
      return pm::DefWindowProc(hwnd, pm::WM_COMMAND, mp1, mp2);
  }
  return 0;
}

}  // namespace
