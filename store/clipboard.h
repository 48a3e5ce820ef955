// Columns through the clipboard, between data sets and between running copies: Copy
// and Cut put column 0 and the plotted columns of App.pPlot into clip blocks and hand
// them to the clipboard, Paste appends the columns of the block the clipboard holds.
// Main thread only, with the file worker idle.
//
// A clip block, 32-bit little-endian fields, in one of two formats:
//   offset 0   columns     columns stored, 1 to 13 in a block that Paste takes
//   offset 4   rows        values per column (RowCount when the block was made)
//   offset 8   columnData  13 slots; slot i below columns holds the offset of column
//                          i's area from the block's start
//   offset 60  the areas, one after the other:
//     Floats   (X rounded to float, the format older running copies read): every area
//              4 * rows bytes of floats, area i at 60 + 4 * rows * i.
//     DoubleX  (X whole): area 0 is 8 * rows bytes of doubles at 60, the others 4 * rows
//              bytes of floats, area i > 0 at 60 + 4 * rows * (i + 1). Area 0's doubles
//              need not be aligned for doubles.
// A column with fewer values fills the rest of its area with NaN, a gap. A block is
// made with EnabledCount + 1 areas, so it may be longer than its columns need. Offsets
// instead of addresses: no address is shared between processes here. Copy and Cut put
// a block of each format on the clipboard, with the same columns; Paste takes the
// DoubleX block when the clipboard holds a valid one, else the Floats block.
//
// Where the stored columns have names, the names travel beside the blocks: one line for
// each block column, in block order, an empty line for a column without one. Copies that
// know no names read the blocks alone. The text for other programs then starts with a
// line of the names, tab-separated like the values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

inline constexpr int kClipColumns = 13;
inline constexpr std::size_t kClipColumnsAt = 0;
inline constexpr std::size_t kClipRowsAt = 4;
inline constexpr std::size_t kClipColumnDataAt = 8;
inline constexpr std::size_t kClipHeaderBytes = 60;

enum class ClipFormat { Floats, DoubleX };

// Bytes of a block, released by whoever made them (the C heap, or the layer's memory
// objects for a block received from the clipboard). No data: no block.
struct ClipBytes {
  using Release = void (*)(void*);
  std::unique_ptr<std::byte[], Release> data{nullptr, nullptr};
  std::size_t size = 0;

  std::span<const std::byte> Bytes() const { return {data.get(), data ? size : 0}; }
};

// The clipboard as the exchange uses it. Start-up binds the window system's, tests a
// fake of their own.
class ClipboardPort {
 public:
  // Exclusive use of the clipboard until Close; false when it cannot be had.
  virtual bool Open() = 0;
  virtual void Close() = 0;
  // Puts a block of each format on the clipboard, with their text rendering for other
  // programs, in place of whatever it held.
  virtual bool SetBlocks(std::span<const std::byte> block, std::span<const std::byte> wideBlock,
                         std::string_view text) = 0;
  // A copy of the block of a format that the clipboard holds; no data when it holds
  // none (plain text of another program is no block).
  virtual ClipBytes QueryBlock(ClipFormat format) = 0;
  // Puts the names of the blocks' columns beside the blocks set last. A clipboard that
  // carries no names keeps none.
  virtual bool SetNames(std::string_view names) {
    static_cast<void>(names);
    return true;
  }
  // The names beside the blocks that the clipboard holds; nothing when it holds none.
  virtual std::optional<std::string> QueryNames() { return std::nullopt; }

 protected:
  ~ClipboardPort() = default;
};

// Installs the port (nullptr: none, so nothing reaches a clipboard) and returns the
// previous one.
ClipboardPort* SetClipboardPort(ClipboardPort* port);

// Copy: column 0 and the flagged columns that hold values, at most RowCount values of
// each, onto the clipboard; it stays as it was when no column holds a value.
void CopyColumns();
// Copy, then removes the stored flagged columns below ColumnCount other than column
// 0, moving the later columns down with their flags and names. Frees take the walk lock.
void CutColumns();
// Appends the columns of the block on the clipboard after the data set's, without its
// column 0 when the data set has an X column; "Column Overflow" when not all fit in 13.
// A DoubleX block that fails any check is passed over for the Floats block; a Floats
// block that fails changes nothing and shows nothing. Each pasted column takes the name
// that travels with it, none when it has none (or the names do not match the block).
void PasteColumns();

// The last block of a format made by Copy or Cut or received by Paste; nullptr when
// there is none (Paste holds the Floats block only when it had to look at it).
const ClipBytes* HeldClipBlock(ClipFormat format = ClipFormat::Floats);

// The data ranges set to the true extent of the columns' finite values: X (in double)
// from column 0, Y from columns 1 to ColumnCount - 1; a range that finds no value is set to
// 1000000.0 and -1000000.0. What Paste's view is made from.
void RescanRanges();
