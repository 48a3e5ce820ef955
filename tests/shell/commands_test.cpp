// Commands of the running program whose effect only shows with all three threads: Import
// through its file dialog and the file worker, and the repaint that follows Cut.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "files/file_select.h"
#include "platform/probe.h"
#include "platform/simulate.h"
#include "store/column_store.h"
#include "store/plot_manager.h"
#include "tests/files/save_dir.h"
#include "tests/shell/tracely_fixture.h"

namespace {

using namespace tracelytest;

constexpr std::uint32_t kBlue = 0x0000FF;     // column 1's trace
constexpr std::uint32_t kMagenta = 0xFF00FF;  // column 3's trace

// A text file of rows, each row's values from row(x, column) for x = 0 .. rows - 1.
template <class Value>
void WriteRows(const std::string& path, int rows, int columns, Value value) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  for (int x = 0; x < rows; ++x) {
    for (int c = 0; c < columns; ++c) std::fprintf(f, "%g ", double(value(x, c)));
    std::fprintf(f, "\n");
  }
  std::fclose(f);
}

std::vector<float> ColumnValues(int column) {
  PlotManager& plot = *App.pPlot;
  std::vector<float> values(kColumnSlots * 1000);
  if (column == 0) {
    std::vector<double> xs(values.size());
    xs.resize(CopyOutX(xs.data(), plot.store.xChain.load()));
    return std::vector<float>(xs.begin(), xs.end());
  }
  const int n = CopyOut(values.data(), plot.store.slots[column].load());
  values.resize(n);
  return values;
}

// Read through the menu command, served until the worker is idle with every row in.
void ReadThroughTheCommand(const std::string& path, int rows) {
  App.DataFileName = path;
  ASSERT_TRUE(pm::PostMsg(App.hwndClient, pm::WM_COMMAND, Command(IDM_READ), 0));
  ASSERT_TRUE(ServeMainUntil(
      [&] { return App.pPlot->RowCount.load() == rows && App.FileState.load() == FS_IDLE; }));
}

int CountPixels(std::uint32_t rgb) {
  pm::RectL client;
  if (!pm::QueryWindowRect(App.hwndClient, &client)) return -1;
  int n = 0;
  for (std::int32_t x = 0; x < client.xRight; ++x)
    for (std::int32_t y = 0; y < client.yTop; ++y) n += TracelyFixture::Pixel({x, y}) == rgb;
  return n;
}

using CommandsTest = TracelyFixture;

TEST_F(CommandsTest, ImportKeepsTheLoadedDataAndReadsTheFilesColumnsAfterThem) {
  SaveDir dir;
  const std::string loaded = dir / "LOADED.DAT", imported = dir / "IMPORT.DAT";
  WriteRows(loaded, 30, 2, [](int x, int c) { return x + 100.0 * c; });
  WriteRows(imported, 20, 3, [](int x, int c) { return -x - 1000.0 * c; });
  ReadThroughTheCommand(loaded, 30);
  ASSERT_EQ(App.pPlot->ColumnCount.load(), 2);

  // The user types the file's name into the Import dialog, which opens in its folder: a
  // whole path typed there races the dialog's completion of the folders on the way.
  RememberChoice(loaded);
  std::atomic<bool> typed{false}, stop{false};
  std::string title;
  std::thread user([&] {
    const pm::Hab hab = pm::Initialize(0);
    while (!stop) {
      const auto modal = pm::probe::QueryModalWindow();
      if (modal && modal->kind == pm::probe::ModalWindowState::Kind::FileDialog) {
        title = modal->title;
        typed = pm::simulate::TypeInModal("IMPORT.DAT") &&
                pm::simulate::PressKeyInModal(pm::simulate::Key::Enter);
        break;
      }
      pm::Sleep(1);
    }
    pm::Terminate(hab);
  });
  ASSERT_TRUE(pm::PostMsg(App.hwndClient, pm::WM_COMMAND, Command(IDM_IMPORT), 0));
  const bool read = ServeMainUntil(
      [] { return App.pPlot->ColumnCount.load() == 5 && App.FileState.load() == FS_IDLE; });
  stop = true;
  user.join();
  ASSERT_TRUE(typed);
  ASSERT_TRUE(read);
  EXPECT_EQ(title, "Tracely Import FIle");
  EXPECT_EQ(App.pPlot->RowCount.load(), 30);
  for (int c = 0; c < 2; ++c) {
    SCOPED_TRACE(c);
    const std::vector<float> values = ColumnValues(c);
    ASSERT_EQ(values.size(), 30u);
    for (int x = 0; x < 30; ++x) EXPECT_EQ(values[x], x + 100.0f * c);
  }
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(2 + c);
    const std::vector<float> values = ColumnValues(2 + c);
    ASSERT_EQ(values.size(), 20u);
    for (int x = 0; x < 20; ++x) EXPECT_EQ(values[x], -x - 1000.0f * c);
  }
  // X stays column 0's; the new columns widen Y.
  AxisLimits range;
  App.pPlot->GetRange(range);
  EXPECT_EQ(range.MinX, 0.0f);
  EXPECT_EQ(range.MaxX, 29.0f);
  EXPECT_EQ(range.MinY, -2019.0f);
  EXPECT_EQ(range.MaxY, 129.0f);
  EXPECT_TRUE(capture.Messages().empty()) << capture.Messages()[0].caption;
}

// The cut columns' traces leave the screen at once, without another repaint.
TEST_F(CommandsTest, CutTakesTheCutTracesOffTheScreen) {
  SaveDir dir;
  const std::string data = dir / "CUT.DAT";
  WriteRows(data, 500, 4, [](int x, int c) { return c == 0 ? x : (x * (c + 1)) % 97; });
  App.pPlot->DisableColumn(1);
  App.pPlot->EnableColumn(3);
  ReadThroughTheCommand(data, 500);
  // The read plots column 1 again beside column 3.
  ASSERT_TRUE(ServeMainUntil([] { return CountPixels(kMagenta) > 500 && CountPixels(kBlue) > 0; }));

  ASSERT_TRUE(pm::PostMsg(App.hwndClient, pm::WM_COMMAND, Command(IDM_CUT), 0));
  EXPECT_TRUE(ServeMainUntil([] { return App.pPlot->ColumnCount.load() == 2; }));
  EXPECT_TRUE(ServeMainUntil([] { return CountPixels(kMagenta) == 0 && CountPixels(kBlue) == 0; }));
  EXPECT_EQ(App.pPlot->ColumnFlags[1].load(), 0);  // old column 2, never plotted
  EXPECT_EQ(App.pPlot->ColumnFlags[3].load(), 0);
  EXPECT_TRUE(capture.Messages().empty()) << capture.Messages()[0].caption;
}

}  // namespace
