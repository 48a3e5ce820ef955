// The head of a text read: its bytes up to the first data row. A read looks at them
// before it takes the rows: for the separator of a CSV file, and for the names of the
// columns on the line before the first data row.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_op.h"

// The names a line holds, as the line before the first data row: in CSV its fields;
// in other files the words after a leading '#', or the words of a line none of whose
// words is a number, separated by tabs where the line has tabs and by white space
// otherwise. Empty when the line holds no names.
std::vector<std::string> NamesOfLine(std::string_view line, TextFormat format);

// At most this much of a file is looked at for its head: a first data row further on
// gives no names (and a CSV file without a separator before it takes commas).
inline constexpr std::size_t kMaxHeadBytes = 4 * 1024 * 1024;

class TextHead {
 public:
  // Where the bytes come from, as a scan's Source reads them: fewer than asked for only
  // at their end.
  using Reader = std::function<std::size_t(char* to, std::size_t wanted)>;
  TextHead(const FileOp& op, Reader read);

  // Reads the head. A CSV file's separator is that of its first line with a comma or a
  // semicolon outside quotes (comment lines aside); the names of the line before the
  // first data row, when it holds as many as that row holds values, go into
  // op.plot.names from the column count on. False when a stop was asked for.
  bool Read();
  // The format to read the rows in: op's, with the separator that the file uses.
  TextFormat Format() const { return format_; }
  // A scan's Source: the bytes of the head again, then the rest from the reader; a CSV
  // file's byte order mark (which spreadsheets write first in UTF-8) left out.
  std::size_t Replay(char* to, std::size_t wanted);
  // How many bytes at the start are no part of the data: the byte order mark's.
  std::size_t Skipped() const { return skip_; }

 private:
  // Reads one more chunk into bytes_; false when nothing more comes (the end of the
  // data, or kMaxHeadBytes).
  bool More();
  std::size_t ReadAt(std::size_t at, char* to, std::size_t wanted);
  friend struct HeadCursor;

  const FileOp& op_;
  Reader read_;
  TextFormat format_;
  std::string bytes_;
  bool ended_ = false;   // the reader has no more
  bool capped_ = false;  // kMaxHeadBytes were read
  std::size_t skip_ = 0;
  std::size_t replayed_ = 0;
};

// The op for the rows of a read in pieces of the regular file fd, from begin to end:
// op's, with the format that its head decides; the names found go into op.plot.names.
// begin moves past what is no data (a CSV file's byte order mark). The file's position
// is left alone.
FileOp ReadTextHeadAt(const FileOp& op, int fd, std::uint64_t& begin, std::uint64_t end);
