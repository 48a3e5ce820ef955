#include "files/text_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "files/csv_field.h"
#include "files/file_message.h"
#include "files/file_op.h"
#include "files/number_text.h"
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
  void Append(std::string_view text) {
    while (!text.empty()) {
      const std::size_t n = std::min(text.size(), kChunk - std::min(used, kChunk));
      std::memcpy(bytes.data() + used, text.data(), n);
      used += n;
      text.remove_prefix(n);
      if (!text.empty()) Flush();
    }
  }
};

// A name as a field of the line of names: on one line, and in CSV quoted where it would
// not read back as itself (a separator, a quote, or blanks at its ends).
std::string NameField(std::string name, bool csv) {
  for (char& c : name)
    if (c == '\n' || c == '\r' || (!csv && c == '\t')) c = ' ';
  if (!csv) return name;
  const bool quoted = name.find_first_of(",;\"") != std::string::npos ||
                      (!name.empty() && (csv::IsBlank(name.front()) || csv::IsBlank(name.back())));
  if (!quoted) return name;
  std::string field = "\"";
  for (char c : name) {
    field += c;
    if (c == '"') field += '"';
  }
  return field + '"';
}

// The line of names of a data set that has any: in CSV the names separated by commas
// and a line end; otherwise "#" and a tab before each name, in place of the empty first
// line (the rows' own line ends come before them).
void WriteNames(OutputBuffer& out, const ColumnNames& names, std::int32_t columns, bool csv) {
  std::vector<std::string> written;
  for (std::int32_t c = 0; c < columns; ++c) written.push_back(names.Name(c));
  if (std::ranges::all_of(written, &std::string::empty)) return;
  std::string line = csv ? "" : "#";
  for (std::int32_t c = 0; c < columns; ++c) {
    if (csv && c > 0) line += ',';
    if (!csv) line += '\t';
    line += NameField(written[c], csv);
  }
  if (csv) line += '\n';
  out.Append(line);
}

}  // namespace

std::int32_t WriteTextFile(const FileOp& op) {
  PlotManager& plot = op.plot;
  ColumnStore& store = plot.store;
  OutputBuffer out{op.file};
  const std::int32_t columns =
      std::min(plot.ColumnCount.load(std::memory_order_acquire), kColumnSlots);
  const std::int32_t rows = columns > 0 ? plot.RowCount.load(std::memory_order_acquire) : 0;
  // A column may hold fewer values than RowCount (a pasted block of fewer rows, a
  // ragged file): the cells it lacks are written as gaps, which the reader reads back
  // as gaps, so that every row and every value reaches the file. Column 0 is X,
  // held as doubles and written in its own forms.
  constexpr float kGap = std::numeric_limits<float>::quiet_NaN();
  std::array<bool, kColumnSlots> hasMore{};
  for (std::int32_t c = 0; c < columns; ++c) hasMore[c] = RewindColumn(store, c);
  // CSV: a field for each value, separated by commas, empty for a gap, and a line end
  // after each row.
  const bool csv = op.format != TextFormat::Whitespace;
  const char separator = csv ? ',' : '\t';
  WriteNames(out, plot.names, columns, csv);
  std::int32_t result = 1;
  for (std::int32_t row = 0;; ++row) {
    // Once a row: a row is at most kColumnSlots values, so an abort still ends the
    // write at once.
    if (FileOpStopRequested(op.state)) {
      result = 0;
      break;
    }
    if (row == rows) break;
    char* at = nullptr;
    if (!csv) {
      at = out.Reserve();
      *at++ = '\n';
      out.Commit(at);
    }
    if (columns > 0) {
      double x = kGap;
      if (hasMore[0] && !NextX(store, x)) {
        hasMore[0] = false;
        x = kGap;
      }
      at = out.Reserve();
      if (!csv) *at++ = '\t';
      out.Commit(csv && std::isnan(x) ? at : FormatXValue(at, x));
    }
    for (std::int32_t c = 1; c < columns; ++c) {
      float value = kGap;
      if (hasMore[c] && !NextValue(store, c, value)) {
        hasMore[c] = false;
        value = kGap;
      }
      at = out.Reserve();
      *at++ = separator;
      out.Commit(csv && std::isnan(value) ? at : FormatValue(at, value));
    }
    if (csv) {
      at = out.Reserve();
      *at++ = '\n';
      out.Commit(at);
    }
    if (out.failed) break;
  }
  out.Flush();
  if (out.failed || std::fflush(out.file) != 0 || std::ferror(out.file)) {
    ShowFileOpMessage(op.state, "Writing Data", "Cannot Write the File");
    return 0;
  }
  return result;
}
