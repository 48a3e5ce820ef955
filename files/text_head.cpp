/*
 * Buffers the start of a text read, settles the CSV separator and the column names from it, and
 * can hand the same bytes out again, so the source need not seek. TextHead::Read chooses the
 * separator first, since the scan for the first data row runs with it; a HeadSink ends that scan
 * at the row and remembers the line before. Replay and Skipped depend on the byte order mark that
 * Read looks for, so Read comes first.
 */
#include "files/text_head.h"

#include <algorithm>
#include <cstring>

#include "files/csv_field.h"
#include "files/data_file.h"
#include "files/number_text.h"
#include "files/text_scan.h"
#include "store/plot_manager.h"

namespace {

constexpr std::size_t kHeadChunk = 64 * 1024;

bool IsSpace(char c) {
  return IsTextSpace(static_cast<unsigned char>(c));
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// A word counts only when ParseNumber uses up all of it, so a name that merely starts with digits
// stays a name.
bool IsNumber(std::string_view word) {
  double value = 0;
  const char* end = word.data() + word.size();
  return !word.empty() && ParseNumber(word.data(), end, value) == end;
}

std::vector<std::string> CsvNames(std::string_view line, char separator) {
  std::vector<std::string> names;
  const char* p = line.data();
  const char* const end = p + line.size();
  csv::Field field{};
  bool more = true;
  while (more) {
    more = csv::NextField(p, end, separator, field);
    std::string name;
    for (const char* c = field.begin; c != field.end; ++c) {
      name += *c;
      if (*c == '"' && c + 1 != field.end && c[1] == '"') ++c;  // a doubled quote
    }
    names.emplace_back(Trimmed(name));
  }
  return names;
}

// At tabs an empty field stays as an empty name, so that later names keep their columns: "a", two
// tabs and "b" give three names. At white space a run of blanks separates once and gives no empty
// word.
std::vector<std::string> Split(std::string_view text, bool atTabs) {
  std::vector<std::string> words;
  if (atTabs) {
    for (;;) {
      const std::size_t tab = text.find('\t');
      words.emplace_back(Trimmed(text.substr(0, tab)));
      if (tab == std::string_view::npos) break;
      text.remove_prefix(tab + 1);
    }
    return words;
  }
  for (std::size_t i = 0; i < text.size();) {
    while (i < text.size() && IsSpace(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !IsSpace(text[i])) ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

// The separator and the first data row of a head, as the scan finds them.
struct HeadSink {
  static constexpr std::ptrdiff_t kColumnStep = 1;
  float row[RowBatch::kRowRoom];
  double x = 0;
  std::int32_t width = 0;
  bool otherLine = false;  // [lineBegin, lineEnd) is the last line before the row
  // Offsets from the first byte the cursor handed out, not from the start of bytes_; Read adds
  // skip_ to them.
  std::uint64_t lineBegin = 0, lineEnd = 0;

  float* NextRow() { return row; }
  double* NextX() { return &x; }
  bool EndRow(std::int32_t, std::int32_t rowWidth) {
    width = rowWidth;
    return false;  // the first row is all the head needs
  }
  void OtherLine(std::uint64_t begin, std::uint64_t end) {
    otherLine = true;
    lineBegin = begin;
    lineEnd = end;
  }
};

}  // namespace

std::vector<std::string> NamesOfLine(std::string_view line, TextFormat format) {
  if (format != TextFormat::Whitespace)
    return CsvNames(line, format == TextFormat::CsvSemicolon ? ';' : ',');
  // A line end's carriage return, and blanks, are not part of the last name; a tab may
  // be, after an empty one.
  while (!line.empty() && IsSpace(line.back()) && line.back() != '\t') line.remove_suffix(1);
  std::string_view text = line;
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  if (!text.empty() && text.front() == '#') {
    text.remove_prefix(1);
    // Looked for before the leading tab goes: "#", a tab and "Total time" must still be split at
    // tabs, which gives one name instead of two.
    const bool atTabs = text.find('\t') != std::string_view::npos;
    if (atTabs && text.front() == '\t') text.remove_prefix(1);  // "#", a tab, the names
    return Split(text, atTabs);
  }
  text = Trimmed(text);
  std::vector<std::string> words = Split(text, text.find('\t') != std::string_view::npos);
  // One number is enough to rule the line out: "time 2" gives no names.
  if (std::ranges::any_of(words, [](const std::string& w) { return IsNumber(w); })) return {};
  return words;
}

// The head as a scan's Source: its bytes from the start, read on as the scan asks.
struct HeadCursor {
  TextHead& head;
  std::size_t at = 0;
  std::size_t Read(char* to, std::size_t wanted) {
    const std::size_t got = head.ReadAt(at, to, wanted);
    at += got;
    return got;
  }
};

TextHead::TextHead(const FileOp& op, Reader read)
    : op_(op), read_(std::move(read)), format_(op.format) {}

bool TextHead::More() {
  if (ended_ || capped_) return false;
  if (bytes_.size() >= kMaxHeadBytes) {
    capped_ = true;
    return false;
  }
  const std::size_t size = bytes_.size();
  bytes_.resize(size + kHeadChunk);
  const std::size_t got = read_(bytes_.data() + size, kHeadChunk);
  bytes_.resize(size + got);
  // A short chunk marks the end, so that neither More nor Replay asks the reader again.
  if (got < kHeadChunk) ended_ = true;
  return got > 0;
}

std::size_t TextHead::ReadAt(std::size_t at, char* to, std::size_t wanted) {
  while (at + wanted > bytes_.size() && More()) {
  }
  const std::size_t got = at < bytes_.size() ? std::min(wanted, bytes_.size() - at) : 0;
  if (got) std::memcpy(to, bytes_.data() + at, got);
  return got;
}

bool TextHead::Read() {
  if (format_ != TextFormat::Whitespace) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    while (bytes_.size() < kByteOrderMark.size() && More()) {
    }
    if (std::string_view(bytes_).starts_with(kByteOrderMark)) skip_ = kByteOrderMark.size();
    replayed_ = skip_;
    // Each round looks at the whole head again from skip_: More resizes bytes_, which may move
    // them, so pointers from the round before must not be kept.
    for (;;) {
      // The data end at a Ctrl-Z.
      const char* const begin = bytes_.data() + skip_;
      const void* z = std::memchr(begin, text_scan::kCtrlZ, bytes_.size() - skip_);
      const char* const end = z ? static_cast<const char*>(z) : bytes_.data() + bytes_.size();
      const csv::SeparatorChoice choice = csv::ChooseSeparator(begin, end, ended_ || z);
      if (choice.known || !More()) {
        format_ = choice.semicolon ? TextFormat::CsvSemicolon : TextFormat::Csv;
        break;
      }
      if (FileOpStopRequested(op_.state)) return false;
    }
  }
  const std::int32_t base = op_.plot.ColumnCount.load(std::memory_order_acquire);
  const FileOp head{op_.file, op_.plot, op_.state, format_};
  HeadSink sink;
  HeadCursor cursor{*this, skip_};
  text_scan::TextScan scan(cursor, sink, head, base, 0);
  const text_scan::ScanEnd end = scan.Run();
  if (end == text_scan::ScanEnd::Stopped) return false;
  // Refused is the outcome hoped for here: HeadSink answers false to its first row, and that is
  // how the scan reports that there is one.
  if (end != text_scan::ScanEnd::Refused) return true;  // no data row
  // The row's columns get the line's names, or none: no name of an earlier data set
  // stays on them.
  std::vector<std::string> names;
  // Once the limit was reached, the scan may have met an end that the file does not have, and a
  // line or row cut off there must not decide the names.
  if (!capped_ && sink.otherLine)
    names = NamesOfLine(
        std::string_view(bytes_.data() + skip_ + sink.lineBegin, sink.lineEnd - sink.lineBegin),
        format_);
  // A row of three values after a line of two names gets three empty names.
  if (names.size() != static_cast<std::size_t>(sink.width)) names.assign(sink.width, "");
  op_.plot.names.SetFrom(base, names);
  return true;
}

std::size_t TextHead::Replay(char* to, std::size_t wanted) {
  // One call may draw on both places: with 40 buffered bytes left and 100 wanted, it copies 40,
  // frees the buffer and asks the reader for 60. Stopping at 40 would look like the end of the
  // data.
  std::size_t got = 0;
  if (replayed_ < bytes_.size()) {
    got = std::min(wanted, bytes_.size() - replayed_);
    std::memcpy(to, bytes_.data() + replayed_, got);
    replayed_ += got;
    if (replayed_ == bytes_.size()) {  // all of it again: its room goes
      std::string().swap(bytes_);
      replayed_ = 0;
    }
  }
  if (got < wanted && !ended_) got += read_(to + got, wanted - got);
  return got;
}

FileOp ReadTextHeadAt(const FileOp& op, int fd, std::uint64_t& begin, std::uint64_t end) {
  // The reader moves a position of its own; begin moves only past the byte order mark, because the
  // rows are read from the file again, head included.
  std::uint64_t at = begin;
  TextHead head(op, [fd, &at, end](char* to, std::size_t wanted) {
    const std::size_t got =
        ReadAt(fd, to, static_cast<std::size_t>(std::min<std::uint64_t>(wanted, end - at)), at);
    at += got;
    return got;
  });
  head.Read();
  begin += head.Skipped();
  return {op.file, op.plot, op.state, head.Format()};
}
