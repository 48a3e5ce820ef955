// Files read one after another as the command line and a drop give them, in the whole
// program in-process: the first opened, the others imported after it once the read before
// them has ended, and a user's command first.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/data_file.h"
#include "files/file_select.h"
#include "platform/simulate.h"
#include "shell/read_queue.h"
#include "store/column_store.h"
#include "store/plot_manager.h"
#include "tests/files/save_dir.h"
#include "tests/shell/tracely_fixture.h"

namespace {

using namespace tracelytest;

// Rows "x, base + 10 x, ..." of columns values, x = 0 .. rows - 1.
std::string TextRows(int rows, int columns, int base) {
  std::string text;
  for (int x = 0; x < rows; ++x) {
    text += std::to_string(x);
    for (int c = 1; c < columns; ++c) text.append(1, ' ').append(std::to_string(base * c + 10 * x));
    text.append(1, '\n');
  }
  return text;
}

// The first value of every column loaded, X as the first.
std::vector<double> FirstValues() {
  PlotManager& plot = *App.pPlot;
  std::vector<double> first;
  static double x[kColumnSlots * 1000];
  if (CopyOutX(x, plot.store.xChain.load()) > 0) first.push_back(x[0]);
  static float values[kColumnSlots * 1000];
  for (int c = 1; c < plot.ColumnCount.load(); ++c)
    if (CopyOut(values, plot.store.slots[c].load()) > 0) first.push_back(values[0]);
  return first;
}

QueuedFile Queued(const std::string& path, bool opens) {
  QueuedFile f;
  f.path = path;
  f.file.reset(OpenForReading(path));
  f.opens = opens;
  EXPECT_TRUE(f.file) << path;
  return f;
}

bool AllReadAndIdle(int columns) {
  return App.pPlot->ColumnCount.load() == columns && App.FileState.load() == FS_IDLE &&
         QueuedFileCount() == 0;
}

struct ReadQueueTest : TracelyFixture {
  SaveDir dir;
  void TearDown() override {
    ForgetQueuedFiles();
    ForgetChoices();
    TracelyFixture::TearDown();
  }
};

TEST_F(ReadQueueTest, TheFirstFileOpensAndEachFurtherOneAddsItsColumnsAfterThoseBefore) {
  struct Case {
    const char* name;
    std::vector<std::string> contents;
    std::optional<BinaryReadParams> binary;
    std::vector<double> firstValues;
  };
  const float f32[] = {1.5f, -2.0f, 3.0f, 4.0f};
  const std::string floats(reinterpret_cast<const char*>(f32), sizeof f32);
  const Case cases[] = {
      {"text",
       {TextRows(5, 2, 100), TextRows(4, 3, 1000), TextRows(3, 1, 0)},
       {},
       {0, 100, 0, 1000, 2000, 0}},
      {"binary with the record number",
       {floats, floats},
       BinaryReadParams{2, 1, BT_FLOAT},
       {0, 1.5, -2.0, 0, 1.5, -2.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App.pPlot->ClearBuff();  // data of an earlier case, that the first file replaces
    std::vector<QueuedFile> files;
    for (std::size_t i = 0; i < c.contents.size(); ++i) {
      const std::string path = dir / std::string("file").append(std::to_string(i)).append(".txt");
      SaveDir::Write(path, c.contents[i]);
      files.push_back(Queued(path, i == 0));
      files.back().binary = c.binary;
    }
    QueueFiles(std::move(files));
    ReadQueuedFiles();
    ASSERT_TRUE(ServeMainUntil([&] { return AllReadAndIdle(int(c.firstValues.size())); }));
    EXPECT_EQ(FirstValues(), c.firstValues);
    // The first is the remembered file, which Files > Read reads again, and its folder.
    EXPECT_EQ(App.DataFileName, dir / "file0.txt");
    EXPECT_EQ(RememberedDirectory(), dir.path.string() + "/");
  }
  EXPECT_TRUE(capture.Messages().empty()) << capture.Messages()[0].text;
}

// The first file is a pipe that a writer keeps open: the second waits for its end, and
// every row written comes in, none lost to an abort.
TEST_F(ReadQueueTest, AnImportWaitsForTheReadBeforeItToEndInsteadOfAbortingIt) {
  const std::string fifo = dir / "pipe", second = dir / "second.txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  SaveDir::Write(second, TextRows(3, 2, 7));
  std::vector<QueuedFile> files;
  files.push_back(Queued(fifo, true));
  files.push_back(Queued(second, false));
  const int writer = open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  QueueFiles(std::move(files));
  ReadQueuedFiles();
  const std::string head = TextRows(50, 2, 100);
  ASSERT_EQ(write(writer, head.data(), head.size()), ssize_t(head.size()));
  // The worker has taken what was written and waits for more.
  ASSERT_TRUE(ServeMainUntil([&] {
    int unread = -1;
    return ioctl(writer, FIONREAD, &unread) == 0 && unread == 0;
  }));
  EXPECT_EQ(App.FileState.load(), FS_READTEXT);
  EXPECT_EQ(QueuedFileCount(), 1u);
  const std::string tail = "50 600\n51 610\n";
  ASSERT_EQ(write(writer, tail.data(), tail.size()), ssize_t(tail.size()));
  close(writer);
  ASSERT_TRUE(ServeMainUntil([] { return AllReadAndIdle(4); }));
  EXPECT_EQ(App.pPlot->RowCount.load(), 52);
  EXPECT_EQ(FirstValues(), (std::vector<double>{0, 100, 0, 7}));
  EXPECT_TRUE(capture.Messages().empty()) << capture.Messages()[0].text;
}

TEST_F(ReadQueueTest, AUsersCommandForgetsTheFilesStillWaiting) {
  const std::string fifo = dir / "pipe", second = dir / "second.txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  SaveDir::Write(second, TextRows(3, 2, 7));
  SaveDir::Write(dir / "read.txt", TextRows(6, 3, 1));
  std::vector<QueuedFile> files;
  files.push_back(Queued(fifo, true));
  files.push_back(Queued(second, false));
  QueueFiles(std::move(files));
  ReadQueuedFiles();
  ASSERT_EQ(App.FileState.load(), FS_READTEXT);  // waiting for the pipe's writer
  App.DataFileName = dir / "read.txt";
  ASSERT_TRUE(pm::PostMsg(App.hwndClient, pm::WM_COMMAND, Command(IDM_READ), 0));
  ASSERT_TRUE(ServeMainUntil([] { return AllReadAndIdle(3); }));
  EXPECT_EQ(App.pPlot->RowCount.load(), 6);
}

// Dropped files as on the command line; with Ctrl all imported, the remembered file kept;
// a file that does not open is named and left out.
TEST_F(ReadQueueTest, DroppedFilesOpenTheFirstAndImportTheOthersOrWithCtrlImportAll) {
  const std::string a = dir / "a.dat", b = dir / "b.dat", c = dir / "c.dat";
  SaveDir::Write(a, TextRows(5, 2, 100));
  SaveDir::Write(b, TextRows(5, 2, 200));
  SaveDir::Write(c, TextRows(5, 2, 300));
  ASSERT_TRUE(pm::simulate::DropFiles(App.hwndFrame, {a, b}));
  ASSERT_TRUE(ServeMainUntil([] { return AllReadAndIdle(4); }));
  EXPECT_EQ(FirstValues(), (std::vector<double>{0, 100, 0, 200}));
  EXPECT_EQ(App.DataFileName, a);

  const std::string missing = dir / "missing.dat";
  ASSERT_TRUE(pm::simulate::DropFiles(App.hwndFrame, {missing, c}, pm::simulate::kCtrl));
  ASSERT_TRUE(ServeMainUntil([] { return AllReadAndIdle(6); }));
  EXPECT_EQ(FirstValues(), (std::vector<double>{0, 100, 0, 200, 0, 300}));
  EXPECT_EQ(App.DataFileName, a);
  ASSERT_EQ(capture.Messages().size(), 1u);
  EXPECT_EQ(capture.Messages()[0], (ShownMessage{"FileOpen", "File cannot be opened: " + missing}));

  // Without Ctrl the first replaces what is loaded.
  ASSERT_TRUE(pm::simulate::DropFiles(App.hwndFrame, {c}));
  ASSERT_TRUE(ServeMainUntil([] { return AllReadAndIdle(2); }));
  EXPECT_EQ(FirstValues(), (std::vector<double>{0, 300}));
  EXPECT_EQ(App.DataFileName, c);
}

}  // namespace
