// Which way the file worker reads a text file: a regular file large enough to gain from
// it in pieces on the read pool (on one core, where the pool has no thread, on the
// worker alone), a pipe always on the worker alone; the data comes out the same.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/drawing_messages.h"
#include "files/data_file.h"
#include "files/file_thread.h"
#include "files/parallel_text_read.h"
#include "files/read_pool.h"
#include "platform/control.h"
#include "store/plot_manager.h"
#include "tests/app/message_capture.h"
#include "tests/display/layer_fixture.h"
#include "tests/files/save_dir.h"
#include "tests/wait_until.h"

namespace {

using namespace std::chrono_literals;

// The file worker against the test's thread as the main thread, which takes the views
// the worker publishes.
struct ReadWayTest : layertest::LayerFixture {
  MessageCapture capture;
  std::unique_ptr<PlotManager> plot = std::make_unique<PlotManager>();
  std::vector<std::unique_ptr<AxisLimits>> published;
  pm::Hev hev;
  pm::Tid tid;

  void SetUp() override {
    LayerFixture::SetUp();
    MakeStandIns();
    App.pPlot = plot.get();
    App.hmqDraw = App.hmqMain;
    ASSERT_EQ(pm::CreateEventSem("\\SEM32\\FILES", &hev, 0, false), pm::NO_ERROR);
    App.hevFiles = hev;
    App.FileState = FS_IDLE;
    ASSERT_EQ(pm::CreateThread(&tid, &FileThread, 0, 0, 8192), pm::NO_ERROR);
  }
  void TearDown() override {
    EXPECT_TRUE(AbortFileOp());
    SetFileState(FS_EXIT);
    EXPECT_EQ(pm::WaitThread(tid), pm::NO_ERROR);
    pm::CloseEventSem(hev);
    App.hevFiles = pm::Hev{};
    App.hmqDraw = pm::Hmq{};
    App.pPlot = nullptr;
    App.FileState = FS_IDLE;
    LayerFixture::TearDown();
  }
  // Serves the main thread's messages until done() holds, keeping every UM_SCALE.
  bool ServeUntil(const std::function<bool()>& done) {
    return testwait::WaitUntil(done, testwait::kWaitLimit, [this] {
      pm::Qmsg m;
      if (pm::PeekMsg(App.habMain, &m, {}, 0, 0, pm::PM_REMOVE)) {
        if (m.msg == UM_SCALE && !m.hwnd)
          published.push_back(TakeScale(m));
        else
          pm::DispatchMsg(App.habMain, m);
      } else {
        pm::Sleep(1);
      }
    });
  }
};

TEST_F(ReadWayTest, ARegularFileIsReadInPiecesAndAPipeOnTheWorkerAlone) {
  // Rows "r\t-r" up to twice the piece size and more, so that a regular file gains.
  std::string text;
  int rows = 0;
  for (char line[32]; text.size() < 3 * kTextPieceSize; ++rows) {
    std::snprintf(line, sizeof line, "%d\t%d\n", rows, -rows);
    text += line;
  }
  SaveDir dir;
  const std::string regular = dir / "BIG.DAT";
  const std::string pipe = dir / "PIPE.DAT";
  SaveDir::Write(regular, text);
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

  const bool pool = ReadPoolThreads() > 0;
  struct Case {
    const char* name;
    std::string path;
    bool isPipe;
    bool inPieces;
  };
  const Case cases[] = {
      {"regular file", regular, false, pool},
      {"pipe", pipe, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plot->ClearBuff();
    published.clear();
    const TextReadWays before = TextReadWaysTaken();
    App.DataFile = OpenForReading(c.path);
    ASSERT_NE(App.DataFile, nullptr);
    std::thread writer;
    if (c.isPipe)
      writer = std::thread([&] {
        const int fd = open(c.path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        for (std::size_t at = 0; at < text.size();) {
          const ssize_t n = write(fd, text.data() + at, text.size() - at);
          ASSERT_GT(n, 0);
          at += static_cast<std::size_t>(n);
        }
        close(fd);
      });
    SetFileState(FS_READTEXT);
    const bool ended =
        ServeUntil([&] { return !published.empty() && App.FileState.load() == FS_IDLE; });
    if (writer.joinable()) writer.join();
    ASSERT_TRUE(ended);
    const TextReadWays after = TextReadWaysTaken();
    EXPECT_EQ(after.inPieces - before.inPieces, c.inPieces ? 1u : 0u);
    EXPECT_EQ(after.oneThread - before.oneThread, c.inPieces ? 0u : 1u);
    EXPECT_EQ(plot->RowCount.load(), rows);
    EXPECT_EQ(plot->ColumnCount.load(), 2);
    EXPECT_EQ(published[0]->MaxX, static_cast<float>(rows - 1));
    EXPECT_EQ(published[0]->MinY, static_cast<float>(1 - rows));
  }
  EXPECT_TRUE(capture.Messages().empty());
}

}  // namespace
