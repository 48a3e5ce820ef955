#include "files/binary_reader.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "app/app_state.h"
#include "files/file_message.h"
#include "files/file_op.h"
#include "files/read_progress.h"
#include "files/row_batch.h"
#include "store/plot_manager.h"

namespace {

constexpr std::size_t kChunk = 64 * 1024;

template <class Element>
Element Load(const unsigned char* at) {
  Element v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

template <class Element>
float Convert(Element v) {
  if constexpr (std::is_same_v<Element, std::int32_t>)
    return IntToFloatDown(v);
  else
    return static_cast<float>(v);
}

// Converts whole records to rows of floats, after the record number when `first`
// is 1, looking for an abort before each record; the number of rows made. With xs, the
// rows start at slot 0, and the X of row r, the record number or the first element, is
// also kept exactly in xs[r].
template <class Element>
std::size_t ConvertRecords(const std::atomic<std::uint32_t>& state, const unsigned char* at,
                           std::size_t records, std::int32_t columns, std::int32_t first,
                           std::int32_t record, float* rows, double* xs) {
  const std::int32_t width = first + columns;
  for (std::size_t r = 0; r < records; ++r, rows += width) {
    if (FileOpStopRequested(state)) return r;
    const std::int32_t number = record + static_cast<std::int32_t>(r);
    if (first) rows[0] = static_cast<float>(number);
    // Every element type, and every record number, is a double exactly.
    if (xs) xs[r] = first ? static_cast<double>(number) : static_cast<double>(Load<Element>(at));
    for (std::int32_t j = 0; j < columns; ++j, at += sizeof(Element))
      rows[first + j] = Convert(Load<Element>(at));
  }
  return records;
}

std::size_t ConvertRecords(const std::atomic<std::uint32_t>& state, std::int32_t elementType,
                           const unsigned char* at, std::size_t records, std::int32_t columns,
                           std::int32_t first, std::int32_t record, float* rows, double* xs) {
  switch (elementType) {
    case BT_UBYTE:
      return ConvertRecords<std::uint8_t>(state, at, records, columns, first, record, rows, xs);
    case BT_FLOAT:
      return ConvertRecords<float>(state, at, records, columns, first, record, rows, xs);
    case BT_DOUBLE:
      return ConvertRecords<double>(state, at, records, columns, first, record, rows, xs);
    default:
      return ConvertRecords<std::int32_t>(state, at, records, columns, first, record, rows, xs);
  }
}

}  // namespace

int ElementSize(std::int32_t elementType) {
  switch (elementType) {
    case BT_UBYTE:
      return 1;
    case BT_FLOAT:
    case BT_INT:
      return 4;
    case BT_DOUBLE:
      return 8;
    default:
      return 0;
  }
}

float IntToFloatDown(std::int32_t value) {
  // Rounding to nearest can go up by half a unit; step back to the float below.
  float f = static_cast<float>(value);
  if (static_cast<double>(f) > static_cast<double>(value))
    f = std::nextafter(f, -std::numeric_limits<float>::infinity());
  return f;
}

std::int32_t ReadBinaryFile(const FileOp& op, const BinaryReadParams& params,
                            std::int32_t firstRecord) {
  const auto [columnCount, incrementCol1, elementType] = params;
  const int elementSize = ElementSize(elementType);
  if (columnCount < 1 || elementSize == 0 || columnCount > kMaxRecordBytes / elementSize) return 0;
  const std::int32_t base = op.plot.ColumnCount.load(std::memory_order_acquire);
  op.plot.AddFileEntry();
  return ReadBinaryRecords(op, params, base, firstRecord);
}

std::int32_t ReadBinaryRecords(const FileOp& op, const BinaryReadParams& params, std::int32_t base,
                               std::int32_t firstRecord, bool* refused) {
  const auto [columnCount, incrementCol1, elementType] = params;
  const int elementSize = ElementSize(elementType);
  if (columnCount < 1 || elementSize == 0 || columnCount > kMaxRecordBytes / elementSize) return 0;
  PlotManager& plot = op.plot;

  // Whole records are read many at a time; a part record at the end is ignored.
  const std::int32_t first = incrementCol1 ? 1 : 0;
  const std::int32_t width = first + columnCount;
  const std::size_t recordBytes = static_cast<std::size_t>(columnCount) * elementSize;
  const std::size_t perChunk = kChunk / recordBytes;
  // Plain float records are already the rows: read them in place.
  const bool inPlace = elementType == BT_FLOAT && first == 0;
  std::vector<unsigned char> chunk(inPlace ? 0 : perChunk * recordBytes);
  std::vector<float> rows(perChunk * static_cast<std::size_t>(width));
  RowBatch batch(plot, base, incrementCol1 != 0);
  // X, when the rows start at slot 0.
  std::vector<double> xs(batch.StartsAtX() ? perChunk : 0);
  double* const x = batch.StartsAtX() ? xs.data() : nullptr;
  std::int32_t record = firstRecord;
  for (;;) {
    // No more records than rows can still be held, so that no record number passes
    // kMaxRows; one more when none can, which the store then refuses.
    const std::size_t room = static_cast<std::size_t>(kMaxRows - record);
    const std::size_t wanted = std::max<std::size_t>(std::min(perChunk, room), 1);
    const std::size_t records = std::fread(inPlace ? static_cast<void*>(rows.data()) : chunk.data(),
                                           recordBytes, wanted, op.file);
    std::size_t made = records;
    if (!inPlace) {
      made = ConvertRecords(op.state, elementType, chunk.data(), records, columnCount, first,
                            record, rows.data(), x);
    } else {
      for (std::size_t r = 0; r < records; ++r) {
        if (FileOpStopRequested(op.state)) {
          made = r;
          break;
        }
        if (x) x[r] = rows[r * static_cast<std::size_t>(width)];
      }
    }
    if (!batch.AddRows(record, static_cast<std::int32_t>(made), rows.data(), width, x)) {
      if (refused) *refused = true;
      return ShowFileOpMessage(op.state, "Reading Data", "Out of Buffer Space") ? 1 : 0;
    }
    AddBytesRead(made * recordBytes);
    if (made < records) return 0;
    if (records < wanted) return 1;
    record += static_cast<std::int32_t>(records);
  }
}
