// A fresh data set, a data file and a state word of its own for one test, handed to
// the readers and the writer as their operation; every message is captured.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "files/file_op.h"
#include "store/plot_manager.h"
#include "tests/app/message_capture.h"

struct FileTest : testing::Test {
  std::unique_ptr<PlotManager> plot = std::make_unique<PlotManager>();
  std::FILE* file = nullptr;
  std::atomic<std::uint32_t> fileState{FS_IDLE};
  MessageCapture capture;

  ~FileTest() override { CloseFile(); }

  TextFormat format = TextFormat::Whitespace;  // of the reads and writes of Op()

  FileOp Op() { return {file, *plot, fileState, format}; }
  // The names of the data set's first n slots.
  std::vector<std::string> ColumnNamesOf(int n) const {
    std::vector<std::string> names;
    for (int c = 0; c < n; ++c) names.push_back(plot->names.Name(c));
    return names;
  }

  void OpenWith(std::string_view bytes) {
    CloseFile();
    file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
  }
  void OpenEmpty() { OpenWith(""); }
  void CloseFile() {
    if (file) std::fclose(file);
    file = nullptr;
  }
  // Everything in the data file, from its start.
  std::string Contents() {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char chunk[4096];
    while (std::size_t n = std::fread(chunk, 1, sizeof chunk, file)) text.append(chunk, n);
    return text;
  }
  // A column's values as the store holds them: X (column 0) as its doubles, the others
  // as their floats, which a double holds exactly.
  std::vector<double> Column(int c) const {
    if (c == 0) {
      const XBlock* first = plot->store.xChain.load();
      std::vector<double> xs(Room(first));
      xs.resize(static_cast<std::size_t>(CopyOutX(xs.data(), first)));
      return xs;
    }
    const ColumnBlock* first = plot->store.slots[c].load();
    std::vector<float> values(Room(first));
    values.resize(static_cast<std::size_t>(CopyOut(values.data(), first)));
    return {values.begin(), values.end()};
  }
  // Room for what CopyOut writes of a chain: a whole block's room per block.
  template <class Block>
  static std::size_t Room(const Block* first) {
    std::size_t blocks = 0;
    for (const Block* block = first; block; block = block->next.load()) {
      ++blocks;
      if (block->next.load() == first) break;
    }
    return blocks * kBlockValues;
  }
  bool HasColumn(int c) const {
    return c == 0 ? plot->store.xChain.load() != nullptr : plot->store.slots[c].load() != nullptr;
  }
  std::vector<std::vector<double>> StoredColumns() const {
    std::vector<std::vector<double>> columns;
    for (int c = 0; c < kColumnSlots && HasColumn(c); ++c) columns.push_back(Column(c));
    return columns;
  }
  std::vector<ShownMessage> Messages() const { return capture.Messages(); }
};

// Equal, counting NaN equal to NaN.
inline bool SameValues(const std::vector<std::vector<double>>& a,
                       const std::vector<std::vector<double>>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t c = 0; c < a.size(); ++c) {
    if (a[c].size() != b[c].size()) return false;
    for (std::size_t i = 0; i < a[c].size(); ++i)
      if (!(a[c][i] == b[c][i] || (std::isnan(a[c][i]) && std::isnan(b[c][i])))) return false;
  }
  return true;
}

inline std::string Show(const std::vector<std::vector<double>>& columns) {
  std::string s;
  for (const auto& column : columns) {
    s += "[";
    for (double v : column) {
      char text[32];
      std::snprintf(text, sizeof text, "%.17g ", v);
      s += text;
    }
    s += "] ";
  }
  return s;
}
