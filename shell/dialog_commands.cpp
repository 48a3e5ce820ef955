/*
 * Runs the menu commands that ask in a dialog before they act. The file commands share one path:
 * stop the worker, let the user choose, drop the old view history and, where the data is replaced,
 * the data, then hand over by setting the file state. Giving up a dialog returns before anything
 * loaded is touched. The axis and column commands need only a plot model and do not stop the
 * worker.
 */
#include "shell/dialog_commands.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "app/message.h"
#include "app/report.h"
#include "dialogs/axis_dialog.h"
#include "dialogs/binary_dialog.h"
#include "dialogs/column_dialog.h"
#include "display/view_scroll_bar.h"
#include "display/view_transform.h"
#include "files/binary_reader.h"
#include "files/file_select.h"
#include "files/file_thread.h"
#include "platform/windows.h"
#include "resources/ids.h"
#include "shell/command_line.h"
#include "shell/commands.h"
#include "shell/navigation.h"
#include "store/plot_manager.h"

namespace {

// Whether the binary reader can hold records of count elements of type; says why not.
bool BinaryFormatUsable(std::int32_t type, std::int32_t count) {
  const std::string problem = BinaryFormatProblem(type, count);
  if (!problem.empty()) ShowMessage("Binary Dialog", problem.c_str());
  return problem.empty();
}

}  // namespace

void OpenCommand() {
  if (!ReadyToUseData() || !OpenDataFile(IDS_OPEN_TITLE, App.DataFileName, "r")) return;
  ClearViewHistory();
  App.pPlot->ClearBuff();
  SetFileState(FS_READTEXT);
}

void ImportCommand() {
  if (!ReadyToUseData() || !OpenDataFile(IDS_IMPORT_TITLE, App.DataFileName, "r")) return;
  // The buffer is not cleared here, which is what makes this an import and not an open; the
  // remembered views go all the same.
  ClearViewHistory();
  SetFileState(FS_READTEXT);
}

void SaveAsCommand() {
  if (!ReadyToUseData() || !OpenDataFile(IDS_SAVE_TITLE, App.DataFileName, "w")) return;
  SetFileState(FS_WRITETEXT);
}

void BinaryCommand() {
  if (!ReadyToUseData()) return;
  BinaryFormat* format = nullptr;
  std::int32_t count = 0;
  if (!BinaryFormatDialog(App.hwndFrame, DLG_BINARY, format, count)) return;
  const std::int32_t type = ElementTypeOf(*format);
  if (!BinaryFormatUsable(type, count)) return;
  if (!OpenDataFile(IDS_OPEN_TITLE, App.DataFileName, "rb")) return;
  ClearViewHistory();
  // Old data is dropped only once the format is accepted and the file is open, and stays when the
  // append box is checked.
  if (format->appendToExisting == 0) App.pPlot->ClearBuff();
  App.BinaryReadParams = {count, format->incrementCol1, type};
  SetFileState(FS_READBINARY);
}

void AxisCommand() {
  if (!App.pPlot) return;
  auto limits = App.pPlot->WholeView();
  if (!AxisDialog(App.hwndFrame, DLG_AXIS, *limits)) return;
  // Must come before the new limits are set, or the history would hold the new view instead of the
  // one being left.
  RememberViewNow();
  SetAxisLimits(std::move(limits));
}

void ColumnsCommand() {
  if (!App.pPlot) return;
  ColumnDialog(App.hwndFrame, DLG_COLUMNS);
  // The dialog's result is not looked at, so the count and the repaint follow even when nothing
  // was changed.
  App.pPlot->EnabledCount.store(App.pPlot->PlottedColumns(), std::memory_order_relaxed);
  RepaintClient();
}
