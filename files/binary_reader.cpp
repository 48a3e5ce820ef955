#include "files/binary_reader.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "shell/app_state.h"
#include "shell/message.h"
#include "store/plot_manager.h"

namespace {

constexpr std::size_t kChunk = 64 * 1024;

float ElementValue(const unsigned char* at, std::int32_t elementType) {
  switch (elementType) {
    case BT_UBYTE:
      return static_cast<float>(*at);
    case BT_FLOAT: {
      float v;
      std::memcpy(&v, at, sizeof v);
      return v;
    }
    case BT_DOUBLE: {
      double v;
      std::memcpy(&v, at, sizeof v);
      return static_cast<float>(v);
    }
    default: {
      std::int32_t v;
      std::memcpy(&v, at, sizeof v);
      return IntToFloatDown(v);
    }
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

std::int32_t ReadBinaryFile(std::int32_t columnCount, std::int32_t incrementCol1,
                            std::int32_t elementType) {
  const int elementSize = ElementSize(elementType);
  if (columnCount < 1 || elementSize == 0 || columnCount > kMaxRecordBytes / elementSize) return 0;
  PlotManager& plot = *App.pPlot;
  std::FILE* const file = App.DataFile;
  const std::int32_t base = plot.ColumnCount.load(std::memory_order_acquire);
  plot.AddFileEntry();

  // Whole records are read many at a time; a part record at the end is ignored.
  const std::size_t recordBytes = static_cast<std::size_t>(columnCount) * elementSize;
  const std::size_t perChunk = kChunk / recordBytes;
  std::vector<unsigned char> chunk(perChunk * recordBytes);
  std::int32_t record = 0;
  for (;;) {
    const std::size_t records = std::fread(chunk.data(), recordBytes, perChunk, file);
    if (records == 0) return 1;
    const unsigned char* at = chunk.data();
    for (std::size_t r = 0; r < records; ++r, ++record) {
      if (FileOpStopRequested()) return 0;
      std::int32_t column = base;
      if (incrementCol1) plot.AddValue(record, column++, static_cast<float>(record));
      for (std::int32_t j = 0; j < columnCount; ++j, at += elementSize) {
        if (!plot.AddValue(record, column++, ElementValue(at, elementType))) {
          ShowMessage("Reading Data", "Out of Buffer Space");
          return 1;
        }
      }
    }
    if (records < perChunk) return 1;
  }
}
