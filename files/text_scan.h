// The scan of the text data format, shared by the reader of a whole stream and the
// readers of the pieces of a file: bytes come from a Source, rows go to a Sink.
//
//   Source: std::size_t Read(char* to, std::size_t wanted), fewer than wanted only at
//           the end of its bytes (or a read error).
//   Sink:   float* NextRow(), double* NextX() (where the X of that row goes when the
//           rows start at slot 0), bool EndRow(row, width) (false: the row was refused)
//           and kColumnStep, the distance between two values of the row NextRow() gave;
//           optionally OtherLine(begin, end), told of each line that holds something
//           but is no data row, by its place in the source (its line feed at end).
//
// The op's format chooses the syntax: white space between numbers, where a row is a
// line whose first token begins with a number and ends at the first token that does
// not; or CSV lines, where a row is a line with at least one field that is a number,
// every field of it is a value, and a field that is empty or not a number is a gap.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "app/app_state.h"
#include "files/csv_field.h"
#include "files/file_op.h"
#include "files/number_text.h"
#include "files/row_batch.h"
#include "store/column_store.h"

namespace text_scan {

inline constexpr std::size_t kChunk = 64 * 1024;
// A number-forming prefix longer than this is not data; it would only grow the buffer.
inline constexpr std::size_t kMaxToken = 16 * 1024 * 1024;
static_assert(kMaxToken % kChunk == 0);
inline constexpr char kCtrlZ = 0x1A;

// The bytes are read in chunks into one reused buffer and parsed in place. Lines are
// never cut: the buffer is parsed up to the last white space of what was read
// (`limit`), so every token before it is whole, and the cut token at the end is
// moved to the front for the next chunk. At the end of the data a line feed is
// appended, so that every token, the last one included, ends in white space. The
// buffer always has room after what it holds for the number parser to read ahead.
// Room that grows without clearing what it adds.
class Bytes {
 public:
  Bytes() = default;  // no room: a moved-from buffer
  explicit Bytes(std::size_t size) : size_(size), data_(Allocate(size)) {}
  Bytes(Bytes&& other) noexcept
      : size_(std::exchange(other.size_, 0)), data_(std::move(other.data_)) {}
  Bytes& operator=(Bytes&& other) noexcept {
    size_ = std::exchange(other.size_, 0);
    data_ = std::move(other.data_);
    return *this;
  }
  char* data() { return data_.get(); }
  const char* data() const { return data_.get(); }
  std::size_t size() const { return size_; }
  char& operator[](std::size_t i) { return data_[i]; }
  // Room for `size` bytes, with the first `keep` bytes kept.
  void Grow(std::size_t size, std::size_t keep) {
    std::unique_ptr<char[]> more = Allocate(size);
    std::memcpy(more.get(), data_.get(), keep);
    data_ = std::move(more);
    size_ = size;
  }

 private:
  static std::unique_ptr<char[]> Allocate(std::size_t size) {
    return std::make_unique_for_overwrite<char[]>(size);
  }
  std::size_t size_ = 0;
  std::unique_ptr<char[]> data_;
};

inline constexpr std::size_t kChunkBufferSize = 2 * kChunk;

struct ChunkBuffer {
  Bytes bytes = Bytes(kChunkBufferSize);
  std::size_t limit = 0;     // [0, limit) holds whole tokens only
  std::size_t end = 0;       // [0, end) holds data
  std::uint64_t offset = 0;  // position in the source of bytes[0]
  bool atEnd = false;        // nothing follows end
  bool ctrlZ = false;        // a Ctrl-Z ended the data
};

enum class Fill { Data, End, TooLong };

// The scans below look at eight bytes at a time where they can; only a word with a
// hit is looked at byte by byte.
inline constexpr std::uint64_t kEachByte = 0x0101010101010101ULL;
inline constexpr std::uint64_t kTopBits = 0x8080808080808080ULL;

// Whether one of the eight bytes of x is white space (a space, or tab to carriage return).
inline bool HasSpace(std::uint64_t x) {
  const std::uint64_t blanks = x ^ (0x20 * kEachByte);
  const bool blank = ((blanks - kEachByte) & ~blanks & kTopBits) != 0;
  // A byte below 0x80 reaches the top bit from 9 on in the first sum, from 14 on in the
  // second.
  const std::uint64_t low7 = x & ~kTopBits;
  const std::uint64_t control = (low7 + 0x77 * kEachByte) & ~(low7 + 0x72 * kEachByte) & ~x;
  return blank || (control & kTopBits) != 0;
}

inline bool IsNumberChar(char c) {
  return static_cast<unsigned char>(c - '0') < 10 || c == '.' || c == '+' || c == '-' ||
         (c | 0x20) == 'e';
}

// One past the last line feed in [from, end), or from when there is none.
inline std::size_t AfterLastLineEnd(const char* data, std::size_t from, std::size_t end) {
  const void* nl = memrchr(data + from, '\n', end - from);
  return nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - data) + 1 : from;
}

// One past the last white space in [from, end), or from when there is none.
inline std::size_t AfterLastSpace(const char* data, std::size_t from, std::size_t end) {
  std::size_t i = end;
  while (i - from >= 8 && !HasSpace(number_text_detail::Load8(data + i - 8))) i -= 8;
  while (i > from && !IsTextSpace(static_cast<unsigned char>(data[i - 1]))) --i;
  return i;
}

// The end of the run of characters from `from` that a number may be made of: its
// number can end no later, and not before unless a character outside it follows.
inline std::size_t NumberCharsEnd(const char* data, std::size_t from, std::size_t end) {
  for (;;) {
    while (end - from >= 8 && number_text_detail::LeadingDigits(
                                  number_text_detail::Load8(data + from) ^ (0x30 * kEachByte)) == 8)
      from += 8;
    if (from == end || !IsNumberChar(data[from])) return from;
    ++from;
  }
}

// Reads the next chunk after [limit, end), which is kept when keepTail is set and
// dropped otherwise (the caller is skipping it). With wholeLines, [0, limit) holds
// whole lines only.
template <class Source>
Fill ReadChunk(ChunkBuffer& b, Source& source, bool keepTail, bool wholeLines = false) {
  if (b.atEnd) return Fill::End;
  const std::size_t tail = keepTail ? b.end - b.limit : 0;
  if (tail > kMaxToken) return Fill::TooLong;
  b.offset += b.end - tail;
  // A held token is at the front already: it is not moved again on every read.
  if (b.end != tail) std::memmove(b.bytes.data(), b.bytes.data() + (b.end - tail), tail);
  // A token longer than a chunk gets the room of the longest one at once: its pages are
  // touched only as it grows, and it is not copied again at every doubling.
  if (tail + kChunk + 1 + kNumberReadAhead > b.bytes.size())
    b.bytes.Grow(kMaxToken + kChunk + 1 + kNumberReadAhead, tail);
  // No more of a held token than one byte past the limit, which shows it too long.
  const std::size_t wanted = std::min(kChunk, kMaxToken + 1 - std::min(tail, kMaxToken));
  char* fresh = b.bytes.data() + tail;
  std::size_t got = source.Read(fresh, wanted);
  if (got < wanted) b.atEnd = true;  // end of the bytes or a read error
  if (const void* z = std::memchr(fresh, kCtrlZ, got)) {
    got = static_cast<std::size_t>(static_cast<const char*>(z) - fresh);
    b.atEnd = true;
    b.ctrlZ = true;
  }
  b.end = tail + got;
  // What the number parser may read ahead is defined, if never taken.
  std::memset(b.bytes.data() + b.end, 0, 1 + kNumberReadAhead);
  if (b.atEnd) {
    b.bytes[b.end] = '\n';
    b.limit = b.end + 1;
    return Fill::Data;
  }
  const std::size_t i = wholeLines ? AfterLastLineEnd(b.bytes.data(), tail, b.end)
                                   : AfterLastSpace(b.bytes.data(), tail, b.end);
  b.limit = i > tail ? i : 0;  // the tail itself holds no white space, or no line feed
  return Fill::Data;
}

enum class Scan { Token, SkipToken, SkipLine };

// The values of the line being read, built in the sink; a value beyond the last slot
// is kept too, so that the store refuses it and the read ends there. When the line
// starts at slot 0, its first value is X, read and kept as a double (and in the row as
// a float too, so that the row is whole).
template <class Sink>
struct LineValues {
  LineValues(Sink& sink, std::int32_t base)
      : values(sink.NextRow()),
        x(sink.NextX()),
        capacity(std::max(kColumnSlots - base + 1, 1)),
        xPosition(base == 0 ? 0 : -1) {}
  // Whether the next value is X.
  bool AtX() const { return count == xPosition; }
  void Push(float v) {
    if (count < capacity) values[count++ * Sink::kColumnStep] = v;
  }
  void PushX(double v) {  // at the line's start, where there is always room
    *x = v;
    values[0] = static_cast<float>(v);
    count = 1;
  }
  void NextLine(Sink& sink) {
    values = sink.NextRow();
    x = sink.NextX();
    count = 0;
  }
  float* values;
  double* x;
  std::int32_t count = 0;
  const std::int32_t capacity;
  const std::int32_t xPosition;  // the position of X in the line, -1 for none
};
static_assert(kColumnSlots + 1 <= RowBatch::kRowRoom);

// How a scan ended: its bytes ended (or a Ctrl-Z ended them), a stop was asked for, the
// sink refused a row, or a number ran past kMaxToken.
enum class ScanEnd { DataEnd, Stopped, Refused, TooLong };

// One scan: the token loop parses what the buffer holds, the refill reads on.
template <class Source, class Sink>
class TextScan {
 public:
  TextScan(Source& source, Sink& sink, const FileOp& op, std::int32_t columnBase,
           std::int32_t firstRow, Bytes bytes = Bytes(kChunkBufferSize))
      : source_(source),
        sink_(sink),
        op_(op),
        state_(op.state),
        csv_(op.format != TextFormat::Whitespace),
        separator_(op.format == TextFormat::CsvSemicolon ? ';' : ','),
        base_(columnBase),
        line_(sink, columnBase),
        row_(firstRow),
        buffer_{std::move(bytes)} {}

  // Reads to the end of the source, a stop, a refused row or a number past kMaxToken
  // (in CSV, a line past it). A CSV scan notes the lowest slot that held text on op.
  ScanEnd Run() {
    const ScanEnd end = ScanAll();
    if (textSlot_ != FileOp::kNoTextSlot) op_.NoteTextSlot(textSlot_);
    return end;
  }
  bool EndedAtCtrlZ() const { return buffer_.ctrlZ; }
  // The buffer, for the next scan on this thread.
  Bytes TakeBytes() { return std::move(buffer_.bytes); }

 private:
  static constexpr bool kTellsOtherLines = requires(Sink & s) {
    s.OtherLine(std::uint64_t{}, std::uint64_t{});
  };

  ScanEnd ScanAll() {
    for (;;) {
      if (const std::optional<ScanEnd> end = csv_ ? ScanCsvLines() : ScanTokens()) return *end;
      if (const std::optional<ScanEnd> end = Refill()) return *end;
    }
  }
  // The token loop: takes the rows of [next_, limit_), which ends in white space, up
  // to its end.
  std::optional<ScanEnd> ScanTokens();
  // The CSV loop: takes the rows of [next_, limit_), which ends in a line feed, line by
  // line.
  std::optional<ScanEnd> ScanCsvLines();
  // Adds the value of one CSV field to the line: a number, or a gap for an empty field
  // or one that holds text (which is noted as text).
  template <class Value>
  void PushCsvField(const csv::Field& field, std::int32_t index, bool& number);
  // A field at p that is a plain number, read in place and pushed: where the field ends
  // (at its separator or the line feed); nullptr, with nothing pushed, for any other field.
  template <class Value>
  const char* PushPlainCsvNumber(const char* p, const char* limit, char separator) {
    Value value{};
    const char* q = ParseNumberBeforeSpace(p, limit, value);
    if (!q) return nullptr;
    while (csv::IsBlank(*q)) ++q;
    if (*q != separator && *q != '\n') return nullptr;
    PushValue(value);
    return q;
  }
  template <class Value>
  void PushValue(Value v) {
    if constexpr (std::is_same_v<Value, double>)
      line_.PushX(v);
    else
      line_.Push(v);
  }
  std::uint64_t Offset(const char* p) const {
    return buffer_.offset + static_cast<std::uint64_t>(p - buffer_.bytes.data());
  }
  // Reads the next chunk, first deciding a token that alone fills the buffer.
  std::optional<ScanEnd> Refill();

  Source& source_;
  Sink& sink_;
  const FileOp& op_;
  const std::atomic<std::uint32_t>& state_;
  const bool csv_;
  const char separator_;
  const std::int32_t base_;
  std::int32_t textSlot_ = FileOp::kNoTextSlot;  // the lowest slot of text in a row
  std::int32_t lineText_ = FileOp::kNoTextSlot;  // the same in the line being read
  LineValues<Sink> line_;
  std::int32_t row_;
  Scan scan_ = Scan::Token;
  std::uint64_t lineStart_ = 0;
  // How much of a token that fills the buffer is known to be number characters, so
  // that each read of a long token looks at its new bytes only.
  std::size_t heldNumberChars_ = 0;
  ChunkBuffer buffer_;
  const char* next_ = buffer_.bytes.data();
  const char* limit_ = next_;
};

template <class Source, class Sink>
std::optional<ScanEnd> TextScan<Source, Sink>::ScanTokens() {
  // The loop's position and scan live in locals: it is the hot path of every read.
  const char* p = next_;
  const char* const limit = limit_;
  Scan scan = scan_;
  std::optional<ScanEnd> end;
  while (p != limit) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '\n') {
      // A line that ends after a stop was asked for is not used.
      if (FileOpStopRequested(state_)) {
        end = ScanEnd::Stopped;
        break;
      }
      if (line_.count > 0) {
        if (!sink_.EndRow(row_, line_.count)) {
          end = ScanEnd::Refused;
          break;
        }
        ++row_;
        line_.NextLine(sink_);
      } else if constexpr (kTellsOtherLines) {
        if (scan == Scan::SkipLine) sink_.OtherLine(lineStart_, Offset(p));
      }
      scan = Scan::Token;
      ++p;
      lineStart_ = buffer_.offset + static_cast<std::uint64_t>(p - buffer_.bytes.data());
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
          // limit - 1 is white space
          const char* q = nullptr;
          if (line_.AtX()) {
            double x = 0.0;
            if ((q = ParseNumberBeforeSpace(p, limit, x))) line_.PushX(x);
          } else {
            float value = 0.0f;
            if ((q = ParseNumberBeforeSpace(p, limit, value))) line_.Push(value);
          }
          if (!q) {  // not a data line, or the end of this line's values
            scan = Scan::SkipLine;
            break;
          }
          p = q;
          unsigned char next = static_cast<unsigned char>(*p);
          if (!IsTextSpace(next)) {
            scan = Scan::SkipToken;
            break;
          }
          // On over the blanks to the next value; a line end or the end of what was
          // read goes back to the outer loop.
          while (next != '\n' && ++p != limit &&
                 IsTextSpace(next = static_cast<unsigned char>(*p))) {
          }
          if (next == '\n' || p == limit) break;
        }
        break;
    }
  }
  next_ = p;
  scan_ = scan;
  return end;
}

template <class Source, class Sink>
std::optional<ScanEnd> TextScan<Source, Sink>::Refill() {
  const std::uint64_t position = buffer_.offset + buffer_.limit;
  // Lines are the unit of a stop, but a very long one is not waited for.
  if (position - lineStart_ >= kChunk && FileOpStopRequested(state_)) return ScanEnd::Stopped;
  bool keepTail = scan_ == Scan::Token;  // always, for CSV lines
  if (!csv_ && keepTail && buffer_.limit == 0 && buffer_.end >= kChunk) {
    // One token fills the buffer: decide it now rather than hold it whole, unless its
    // number may run on past what was read.
    const char* data = buffer_.bytes.data();
    heldNumberChars_ = NumberCharsEnd(data, heldNumberChars_, buffer_.end);
    if (heldNumberChars_ < buffer_.end) {
      const char* const end = data + heldNumberChars_;
      bool parsed = false;
      if (line_.AtX()) {
        double x = 0.0;
        if ((parsed = ParseNumber(data, end, x) != nullptr)) line_.PushX(x);
      } else {
        float value = 0.0f;
        if ((parsed = ParseNumber(data, end, value) != nullptr)) line_.Push(value);
      }
      scan_ = parsed ? Scan::SkipToken : Scan::SkipLine;
      keepTail = false;
    }
  }
  switch (ReadChunk(buffer_, source_, keepTail, csv_)) {
    case Fill::End:
      return ScanEnd::DataEnd;
    case Fill::TooLong:
      return ScanEnd::TooLong;
    case Fill::Data:
      break;
  }
  if (!keepTail || buffer_.limit != 0) heldNumberChars_ = 0;  // no token held
  next_ = buffer_.bytes.data();
  limit_ = next_ + buffer_.limit;
  return std::nullopt;
}

template <class Source, class Sink>
std::optional<ScanEnd> TextScan<Source, Sink>::ScanCsvLines() {
  const char* p = next_;
  const char* const limit = limit_;
  const char separator = separator_;
  while (p != limit) {
    if (FileOpStopRequested(state_)) {  // a line is not begun after a stop was asked for
      next_ = p;
      return ScanEnd::Stopped;
    }
    const char* const lineBegin = p;
    bool number = false;  // the line is a data row
    for (std::int32_t index = 0;; ++index) {
      while (csv::IsBlank(*p)) ++p;
      // Most fields are plain numbers: read in place, they need nothing else.
      const char* q = nullptr;
      if (*p != '"')
        q = line_.AtX() ? PushPlainCsvNumber<double>(p, limit, separator)
                        : PushPlainCsvNumber<float>(p, limit, separator);
      bool more;
      if (q) {
        number = true;
        more = *q == separator;
        p = more ? q + 1 : q;
      } else {
        csv::Field field{};
        more = csv::NextField(p, limit, separator, field);
        if (line_.AtX())
          PushCsvField<double>(field, index, number);
        else
          PushCsvField<float>(field, index, number);
      }
      if (!more) break;
    }
    // p is at the line feed.
    if (number) {
      if (lineText_ < textSlot_) textSlot_ = lineText_;
      if (!sink_.EndRow(row_, line_.count)) {
        next_ = p;
        return ScanEnd::Refused;
      }
      ++row_;
      line_.NextLine(sink_);
    } else {
      line_.count = 0;
      if constexpr (kTellsOtherLines) {
        if (std::any_of(lineBegin, p, [](char c) { return !csv::IsBlank(c); }))
          sink_.OtherLine(Offset(lineBegin), Offset(p));
      }
    }
    lineText_ = FileOp::kNoTextSlot;
    ++p;
    lineStart_ = Offset(p);
  }
  next_ = p;
  return std::nullopt;
}

template <class Source, class Sink>
template <class Value>
void TextScan<Source, Sink>::PushCsvField(const csv::Field& field, std::int32_t index,
                                          bool& number) {
  const char* begin = field.begin;
  const char* end = field.end;
  while (begin != end && csv::IsBlank(*begin)) ++begin;  // blanks inside the quotes
  while (end != begin && csv::IsBlank(end[-1])) --end;
  Value value = 0;
  bool isNumber = false;
  if (field.plain && begin != end) {
    isNumber = ParseNumber(begin, end, value) == end;
    if (!isNumber && separator_ == ';' && std::memchr(begin, ',', end - begin) &&
        end - begin < 64) {
      char point[64];  // the decimal comma as a point
      const auto length = end - begin;
      std::memcpy(point, begin, static_cast<std::size_t>(length));
      std::replace(point, point + length, ',', '.');
      isNumber = ParseNumber(point, point + length, value) == point + length;
    }
  }
  if (isNumber) {
    number = true;
  } else {
    value = std::numeric_limits<Value>::quiet_NaN();
    const std::int32_t slot = base_ + index;
    if (begin != end && slot < lineText_ && slot < kColumnSlots) lineText_ = slot;
  }
  PushValue(value);
}

// The result of a read whose scan ended with `end`: the rows gathered in the batch go
// into the store, and "Out of Buffer Space" is shown where the store refused a value.
std::int32_t FinishTextRead(const FileOp& op, RowBatch& batch, ScanEnd end);

}  // namespace text_scan
