#include "files/text_writer.h"

#include <array>
#include <cstdio>
#include <vector>

#include "files/number_text.h"
#include "shell/app_state.h"
#include "shell/message.h"
#include "store/plot_manager.h"

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// Collects the text and hands it to the stream in large writes; after the first
// failed write nothing more is written.
struct OutputBuffer {
  std::FILE* file;
  std::vector<char> bytes = std::vector<char>(kChunk + kMaxNumberText + 2);
  std::size_t used = 0;
  bool failed = false;

  void Flush() {
    if (!failed && used > 0 && std::fwrite(bytes.data(), 1, used, file) != used) failed = true;
    used = 0;
  }
  // Room for one more field (tab, number) or a line end.
  char* Reserve() {
    if (used >= kChunk) Flush();
    return bytes.data() + used;
  }
  void Commit(const char* upTo) { used = static_cast<std::size_t>(upTo - bytes.data()); }
};

}  // namespace

std::int32_t WriteTextFile() {
  PlotManager& plot = *App.pPlot;
  OutputBuffer out{App.DataFile};
  // One slot per column the store can hold, so no loaded column is left out.
  std::array<float, kColumnSlots> slots{};
  std::int32_t width = 0;
  std::int32_t row = 0;
  std::int32_t column = 0;
  std::int32_t result = 1;
  for (;;) {
    if (FileOpStopRequested()) {
      result = 0;
      break;
    }
    float value = 0.0f;
    const bool more = plot.GetPoint(row, column, value);
    if (column + 1 > width && column < kColumnSlots) width = column + 1;
    if (row > 0 && column == 0) {
      // A new row has begun, so the previous one is complete.
      char* at = out.Reserve();
      *at++ = '\n';
      out.Commit(at);
      for (std::int32_t i = 0; i < width; ++i) {
        at = out.Reserve();
        *at++ = '\t';
        out.Commit(FormatValue(at, slots[i]));
        slots[i] = 0.0f;
      }
      if (out.failed) break;
    }
    if (!more) break;
    slots[column] = value;
    ++column;
  }
  out.Flush();
  if (out.failed || std::fflush(out.file) != 0 || std::ferror(out.file)) {
    ShowMessage("Writing Data", "Cannot Write the File");
    return 0;
  }
  return result;
}
