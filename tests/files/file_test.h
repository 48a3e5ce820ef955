// A fresh data set and a data file for one test: App.pPlot and App.DataFile point
// at them while the test runs, and every message is captured.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/app_state.h"
#include "store/plot_manager.h"
#include "tests/shell/message_capture.h"

struct FileTest : testing::Test {
  std::unique_ptr<PlotManager> plot = std::make_unique<PlotManager>();
  MessageCapture capture;

  FileTest() {
    App.pPlot = plot.get();
    App.FileState = FS_IDLE;
  }
  ~FileTest() override {
    CloseFile();
    App.pPlot = nullptr;
    App.FileState = FS_IDLE;
  }

  void OpenWith(std::string_view bytes) {
    CloseFile();
    App.DataFile = std::tmpfile();
    ASSERT_NE(App.DataFile, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), App.DataFile);
    std::rewind(App.DataFile);
  }
  void OpenEmpty() { OpenWith(""); }
  void CloseFile() {
    if (App.DataFile) std::fclose(App.DataFile);
    App.DataFile = nullptr;
  }
  // Everything in the data file, from its start.
  std::string Contents() {
    std::fflush(App.DataFile);
    std::rewind(App.DataFile);
    std::string text;
    char chunk[4096];
    while (std::size_t n = std::fread(chunk, 1, sizeof chunk, App.DataFile)) text.append(chunk, n);
    return text;
  }
  std::vector<float> Column(int c) const {
    std::vector<float> values(1u << 22);
    values.resize(static_cast<std::size_t>(CopyOut(values.data(), plot->store.slots[c])));
    return values;
  }
  std::vector<std::vector<float>> StoredColumns() const {
    std::vector<std::vector<float>> columns;
    for (int c = 0; c < kColumnSlots && plot->store.slots[c].load(); ++c)
      columns.push_back(Column(c));
    return columns;
  }
  std::vector<ShownMessage> Messages() const { return capture.Messages(); }
};

// Equal, counting NaN equal to NaN.
inline bool SameValues(const std::vector<std::vector<float>>& a,
                       const std::vector<std::vector<float>>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t c = 0; c < a.size(); ++c) {
    if (a[c].size() != b[c].size()) return false;
    for (std::size_t i = 0; i < a[c].size(); ++i)
      if (!(a[c][i] == b[c][i] || (std::isnan(a[c][i]) && std::isnan(b[c][i])))) return false;
  }
  return true;
}

inline std::string Show(const std::vector<std::vector<float>>& columns) {
  std::string s;
  for (const auto& column : columns) {
    s += "[";
    for (float v : column) s += std::to_string(v) + " ";
    s += "] ";
  }
  return s;
}
