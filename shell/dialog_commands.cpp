#include "shell/dialog_commands.h"

#include <cstdio>
#include <memory>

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
#include "shell/commands.h"
#include "shell/navigation.h"
#include "store/plot_manager.h"

namespace {

const char* TypeName(std::int32_t type) {
  switch (type) {
    case BT_UBYTE:
      return "unsigned byte";
    case BT_FLOAT:
      return "float";
    case BT_DOUBLE:
      return "double";
    default:
      return "Integer";
  }
}

// Whether the binary reader can hold records of count elements of type; says why not.
bool BinaryFormatUsable(std::int32_t type, std::int32_t count) {
  if (type < 0) {
    ShowMessage("Binary Dialog", "Check one Assumed Data Format");
    return false;
  }
  const std::int32_t most = kMaxRecordBytes / ElementSize(type);
  if (count >= 1 && count <= most) return true;
  char text[80];
  std::snprintf(text, sizeof text, "Number Columns must be 1 to %d for %s", static_cast<int>(most),
                TypeName(type));
  ShowMessage("Binary Dialog", text);
  return false;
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
  if (format->appendToExisting == 0) App.pPlot->ClearBuff();
  App.BinaryReadParams = {count, format->incrementCol1, type};
  SetFileState(FS_READBINARY);
}

void AxisCommand() {
  if (!App.pPlot) return;
  auto limits = App.pPlot->WholeView();
  if (!AxisDialog(App.hwndFrame, DLG_AXIS, *limits)) return;
  RememberViewNow();
  SetAxisLimits(std::move(limits));
}

void ColumnsCommand() {
  if (!App.pPlot) return;
  ColumnDialog(App.hwndFrame, DLG_COLUMNS);
  App.pPlot->EnabledCount.store(App.pPlot->PlottedColumns(), std::memory_order_relaxed);
  RepaintClient();
}
