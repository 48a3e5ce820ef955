#include "files/text_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "files/number_text.h"
#include "files/row_batch.h"
#include "shell/app_state.h"
#include "shell/message.h"
#include "store/plot_manager.h"

namespace {

constexpr std::size_t kChunk = 64 * 1024;
// A number-forming prefix longer than this is not data; it would only grow the buffer.
constexpr std::size_t kMaxToken = 16 * 1024 * 1024;
constexpr char kCtrlZ = 0x1A;

// The file is read in chunks into one reused buffer and parsed in place. Lines are
// never cut: the buffer is parsed up to the last white space of what was read
// (`limit`), so every token before it is whole, and the cut token at the end is
// moved to the front for the next chunk. At the end of the data a line feed is
// appended, so that every token, the last one included, ends in white space. The
// buffer always has room after what it holds for the number parser to read ahead.
struct ChunkBuffer {
  std::vector<char> bytes = std::vector<char>(2 * kChunk);
  std::size_t limit = 0;     // [0, limit) holds whole tokens only
  std::size_t end = 0;       // [0, end) holds data
  std::uint64_t offset = 0;  // position in the file of bytes[0]
  bool atEnd = false;        // nothing follows end
};

enum class Fill { Data, End, TooLong };

// Reads the next chunk after [limit, end), which is kept when keepTail is set and
// dropped otherwise (the caller is skipping it).
Fill Refill(ChunkBuffer& b, std::FILE* file, bool keepTail) {
  if (b.atEnd) return Fill::End;
  const std::size_t tail = keepTail ? b.end - b.limit : 0;
  b.offset += b.end - tail;
  std::memmove(b.bytes.data(), b.bytes.data() + (b.end - tail), tail);
  if (tail + kChunk + 1 + kNumberReadAhead > b.bytes.size()) {
    if (tail > kMaxToken) return Fill::TooLong;
    b.bytes.resize(2 * b.bytes.size());
  }
  char* fresh = b.bytes.data() + tail;
  std::size_t got = std::fread(fresh, 1, kChunk, file);
  if (got < kChunk) b.atEnd = true;  // end of file or a read error
  if (const void* z = std::memchr(fresh, kCtrlZ, got)) {
    got = static_cast<std::size_t>(static_cast<const char*>(z) - fresh);
    b.atEnd = true;
  }
  b.end = tail + got;
  if (b.atEnd) {
    b.bytes[b.end] = '\n';
    b.limit = b.end + 1;
    return Fill::Data;
  }
  std::size_t i = b.end;
  while (i > tail && !IsTextSpace(static_cast<unsigned char>(b.bytes[i - 1]))) --i;
  b.limit = i > tail ? i : 0;  // the tail itself holds no white space
  return Fill::Data;
}

enum class Scan { Token, SkipToken, SkipLine };

// The values of the line being read, built in the batch; a value beyond the last
// slot is kept too, so that the store refuses it and the read ends there.
struct LineValues {
  LineValues(RowBatch& batch, std::int32_t base)
      : values(batch.NextRow()), capacity(std::max(kColumnSlots - base + 1, 1)) {}
  void Push(float v) {
    if (count < capacity) values[count++ * RowBatch::kColumnStep] = v;
  }
  float* values;
  std::int32_t count = 0;
  const std::int32_t capacity;
};
static_assert(kColumnSlots + 1 <= RowBatch::kRowRoom);

std::int32_t OutOfBufferSpace() {
  ShowMessage("Reading Data", "Out of Buffer Space");
  return 1;
}

}  // namespace

std::int32_t ReadTextFile() {
  PlotManager& plot = *App.pPlot;
  std::FILE* const file = App.DataFile;
  const std::int32_t base = plot.ColumnCount.load(std::memory_order_acquire);
  RowBatch batch(plot, base);
  LineValues line(batch, base);
  std::int32_t row = 0;
  Scan scan = Scan::Token;
  std::uint64_t lineStart = 0;
  auto stop = [&batch](std::int32_t result) { return batch.Flush() ? result : OutOfBufferSpace(); };

  if (FileOpStopRequested()) return 0;
  ChunkBuffer buffer;
  const char* p = buffer.bytes.data();
  const char* limit = p;
  for (;;) {
    if (p == limit) {
      const std::uint64_t position = buffer.offset + buffer.limit;
      // Lines are the unit of an abort, but a very long one is not waited for.
      if (position - lineStart >= kChunk && FileOpStopRequested()) return stop(0);
      bool keepTail = scan == Scan::Token;
      if (keepTail && buffer.limit == 0 && buffer.end >= kChunk) {
        // One token fills the buffer: decide it now rather than hold it whole,
        // unless its number runs on past what was read.
        float value = 0.0f;
        const char* data = buffer.bytes.data();
        const char* q = ParseNumber(data, data + buffer.end, value);
        if (!q) {
          scan = Scan::SkipLine;
          keepTail = false;
        } else if (q < data + buffer.end) {
          line.Push(value);
          scan = Scan::SkipToken;
          keepTail = false;
        }
      }
      switch (Refill(buffer, file, keepTail)) {
        case Fill::End:
          return stop(1);
        case Fill::TooLong:
          batch.Flush();
          return OutOfBufferSpace();
        case Fill::Data:
          break;
      }
      p = buffer.bytes.data();
      limit = p + buffer.limit;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '\n') {
      // A line that ends after an abort was asked for is not used.
      if (FileOpStopRequested()) return stop(0);
      if (line.count > 0) {
        if (!batch.EndRow(row, line.count)) return OutOfBufferSpace();
        ++row;
        line.values = batch.NextRow();
        line.count = 0;
      }
      scan = Scan::Token;
      ++p;
      lineStart = buffer.offset + static_cast<std::uint64_t>(p - buffer.bytes.data());
      continue;
    }
    if (IsTextSpace(c)) {
      ++p;
      continue;
    }
    switch (scan) {
      case Scan::SkipLine: {
        const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(limit - p));
        p = nl ? static_cast<const char*>(nl) : limit;
        break;
      }
      case Scan::SkipToken:
        while (!IsTextSpace(static_cast<unsigned char>(*p))) ++p;  // limit - 1 is white space
        scan = Scan::Token;
        break;
      case Scan::Token:
        // The values of a line one after the other, until its end, a token that is no
        // number, or the end of what was read.
        for (;;) {
          float value = 0.0f;
          const char* q = ParseNumberBeforeSpace(p, limit, value);  // limit - 1 is white space
          if (!q) {  // not a data line, or the end of this line's values
            scan = Scan::SkipLine;
            break;
          }
          line.Push(value);
          p = q;
          unsigned char next = static_cast<unsigned char>(*p);
          if (!IsTextSpace(next)) {
            scan = Scan::SkipToken;
            break;
          }
          // On over the blanks to the next value; a line end or the end of what was
          // read goes back to the main loop.
          while (next != '\n' && ++p != limit &&
                 IsTextSpace(next = static_cast<unsigned char>(*p))) {
          }
          if (next == '\n' || p == limit) break;
        }
        break;
    }
  }
}
