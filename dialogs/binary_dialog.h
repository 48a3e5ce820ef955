// Files > Binary asks for the layout of a headerless binary file: the numbers per record,
// their type, a generated record-number column, and whether the data loaded stays.
#pragma once

#include <cstdint>

#include "platform/types.h"

// The check boxes' states (0 or 1), kept for the whole run so that each use of the dialog
// shows the last choice. The four format boxes are independent: any number may be checked.
struct BinaryFormat {
  std::uint16_t incrementCol1 = 0;
  std::uint16_t appendToExisting = 0;  // always 0 while incrementCol1 is 1
  std::uint16_t formatFloat = 0;
  std::uint16_t formatDouble = 0;
  std::uint16_t formatUnsignedByte = 0;
  std::uint16_t formatInteger = 0;
};

// The program's one record; all 0 at start.
BinaryFormat& KeptBinaryFormat();

// Loads dialog id owned by owner with the record's states and "1" as the column count,
// and runs it. Whichever push button ends it, the states go back into the record and the
// count is read ("%d"; a field without a number gives 1, with "Binary Dialog" /
// " Reading one column only"). format then designates the record. 1 when the dialog was
// shown, 0 when it could not be loaded.
int BinaryFormatDialog(pm::Hwnd owner, std::uint32_t id, BinaryFormat*& format,
                       std::int32_t& columnCount);

// The element type the format boxes choose: of those checked, the last in the order float,
// unsigned byte, double, Integer; -1 when none is checked.
std::int32_t ElementTypeOf(const BinaryFormat& format);
