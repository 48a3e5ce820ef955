/*
 * Asks how a binary file is laid out and remembers the check boxes between uses. One record sets
 * the boxes before the dialog runs and takes their states afterwards, and the caller is handed a
 * pointer to that same record. The column count is not remembered. ElementTypeOf reduces the four
 * format boxes to one type.
 */
#include "dialogs/binary_dialog.h"

#include "app/app_state.h"
#include "app/message.h"
#include "dialogs/dialog_items.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/windows.h"
#include "resources/ids.h"

namespace {

struct FormatBox {
  std::uint16_t id;
  std::uint16_t BinaryFormat::*state;
};

constexpr FormatBox kFormatBoxes[] = {
    {DID_FLOAT, &BinaryFormat::formatFloat},
    {DID_DOUBLE, &BinaryFormat::formatDouble},
    {DID_UBYTE, &BinaryFormat::formatUnsignedByte},
    {DID_INTEGER, &BinaryFormat::formatInteger},
};

}  // namespace

// Callers keep a pointer to this object, so it has to outlive the dialog call; the next use of the
// dialog changes what they see through it.
BinaryFormat& KeptBinaryFormat() {
  static BinaryFormat format;
  return format;
}

int BinaryFormatDialog(pm::Hwnd owner, std::uint32_t id, BinaryFormat*& format,
                       std::int32_t& columnCount) {
  const pm::Hwnd dialog = pm::LoadDlg(pm::HWND_DESKTOP, owner, nullptr, id, nullptr);
  if (!dialog) {
    pm::GetLastError(App.habMain);
    return 0;
  }
  BinaryFormat& kept = KeptBinaryFormat();
  SetCheckState(dialog, DID_INCREMENT_COL1, kept.incrementCol1);
  SetCheckState(dialog, DID_APPEND, kept.appendToExisting);
  for (const FormatBox& box : kFormatBoxes) SetCheckState(dialog, box.id, kept.*box.state);
  RunDialog(dialog);
  std::int32_t count = 1;
  if (!ScanInt(ItemText(dialog, DID_COLUMN_COUNT), count)) {
    ShowMessage("Binary Dialog", " Reading one column only");
    count = 1;
  }
  // Read before the append box, whose stored state depends on it: with both checked, the record
  // holds 1 and 0.
  kept.incrementCol1 = CheckState(dialog, DID_INCREMENT_COL1);
  // A generated first column would land beside the loaded data's first column.
  kept.appendToExisting = kept.incrementCol1 ? 0 : CheckState(dialog, DID_APPEND);
  for (const FormatBox& box : kFormatBoxes) kept.*box.state = CheckState(dialog, box.id);
  pm::DestroyWindow(dialog);
  format = &kept;
  columnCount = count;
  return 1;
}

std::int32_t ElementTypeOf(const BinaryFormat& format) {
  std::int32_t type = -1;
  // The tests are not exclusive, so a later one overrides: float and double both checked give
  // BT_DOUBLE.
  if (format.formatFloat) type = BT_FLOAT;
  if (format.formatUnsignedByte) type = BT_UBYTE;
  if (format.formatDouble) type = BT_DOUBLE;
  if (format.formatInteger) type = BT_INT;
  return type;
}
