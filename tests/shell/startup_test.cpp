// The real start-up, main loop, Quit and close-down in-process, the message boxes that
// start-up binds, and a stress test of the three threads at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/report.h"
#include "display/test_state.h"
#include "files/file_thread.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/input.h"
#include "platform/params.h"
#include "platform/probe.h"
#include "platform/simulate.h"
#include "store/plot_manager.h"
#include "tests/files/save_dir.h"
#include "tests/shell/tracely_fixture.h"
#include "tests/wait_until.h"

namespace {

using namespace tracelytest;

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kGreen = 0x00FF00;

using TracelyTest = TracelyFixture;

TEST_F(TracelyTest, StartsWithTheFirstViewAndQuitEndsBothThreadsAndTheLoop) {
  EXPECT_EQ(pm::QueryWindowText(App.hwndFrame), "Tracely");
  EXPECT_TRUE(App.pPlot && App.hpsPaint && App.hevFiles.load());
  EXPECT_EQ(App.CurrentPointer, pm::QuerySysPointer(pm::HWND_DESKTOP, pm::SPTR_ARROW, false));
  pm::WindowPos frame;
  ASSERT_TRUE(pm::QueryWindowPos(App.hwndFrame, &frame));
  EXPECT_EQ((pm::RectL{frame.x, frame.y, frame.cx, frame.cy}), (pm::RectL{0, 0, 400, 400}));
  pm::RectL client;
  ASSERT_TRUE(pm::QueryWindowRect(App.hwndClient, &client));
  // Drawn by the drawing thread: black, the X axis 10 pels up, the Y axis 10 pels in, and
  // the end labels in green.
  const std::int32_t w = client.xRight, h = client.yTop;
  auto firstViewShown = [&] {
    int green = 0;
    for (std::int32_t x = 20; x < 40; ++x)
      for (std::int32_t y = 0; y < 10; ++y) green += Pixel({x, y}) == kGreen;
    return Pixel({w / 2, h / 2}) == kBlack && Pixel({w / 2, 10}) == kWhite &&
           Pixel({10, h / 2}) == kWhite && green > 0;
  };
  EXPECT_TRUE(ServeMainUntil(firstViewShown));
  QuitAndRunTheLoop();
  EXPECT_TRUE(capture.Messages().empty()) << capture.Messages()[0].caption;
}

// Without a main queue no box can be shown: both kinds go to stderr instead.
TEST(BoundBoxes, ABoxThatCannotBeShownIsWrittenToStderr) {
  BindReporting();
  testing::internal::CaptureStderr();
  ShowMessage("Main", "Cannot create hpsClient");
  ShowBox({BoxKind::Error, "Error Msg", "No window system"});
  const std::string written = testing::internal::GetCapturedStderr();
  SetMessageHandler(nullptr);
  EXPECT_EQ(written, "Main: Cannot create hpsClient\nError Msg: No window system\n");
}

// A frame can only be made on the thread that runs Qt: on another thread step 4 fails,
// ReportError asks the loop to end although there is no client to post to, the steps after
// it go on against the missing handles, and the loop ends as soon as it starts.
TEST(StartUpFailure, WithoutAFrameTheRestGoesOnAndTheLoopEndsAtOnce) {
  MessageCapture capture;
  ASSERT_TRUE(pm::Initialize(0));  // Qt on this thread, the process's main thread
  std::atomic<bool> done{false};
  std::thread startUp([&] {
    StartUp();
    EXPECT_FALSE(App.hwndFrame);
    EXPECT_TRUE(App.hmqMain && App.pPlot && App.tidDraw && App.tidFile && App.hevFiles.load());
    RunMainLoop();
    // The loop ended before the drawing thread had its queue, most likely: it is waited for.
    testwait::WaitUntil([] { return static_cast<bool>(App.hmqDraw.load()); }, kLimit,
                        [] { pm::Sleep(1); });
    EXPECT_TRUE(PostToDrawing(UM_QUIT, 0, 0));
    SetFileState(FS_EXIT);
    EXPECT_EQ(pm::WaitThread(App.tidDraw), pm::NO_ERROR);
    EXPECT_EQ(pm::WaitThread(App.tidFile), pm::NO_ERROR);
    CloseDown();
    done = true;
  });
  // Qt's thread serves what the other one has it do meanwhile.
  while (!done.load()) pm::Sleep(1);
  startUp.join();
  // Help too is made of Qt widgets: it says so and the program goes on without it.
  EXPECT_EQ(capture.Messages(),
            (std::vector<ShownMessage>{{"Main", "Cannot create hpsClient"},
                                       {"Help Init", "Cannot create help instance"}}));
  pm::CloseEventSem(App.hevFiles.load());
  App.hevFiles = pm::Hev{};
  App.habMain = {};
  App.hmqMain = {};
  App.hwndClient = {};
  App.hpsPaint = {};
  App.tidDraw = App.tidFile = {};
  App.FileState = FS_IDLE;
  ResetDisplayState();
}

// What a user sees of the next box, from a thread of its own (the main thread is inside
// the box's modal loop meanwhile), before pressing button.
std::optional<pm::probe::ModalWindowState> PressInNextBox(const char* button) {
  std::optional<pm::probe::ModalWindowState> box;
  testwait::WaitUntil([&] { return (box = pm::probe::QueryModalWindow()).has_value(); }, kLimit);
  if (box) pm::simulate::ClickButtonInModal(button);
  return box;
}

// ShowMessage from another thread is a box owned by the client's frame with OK alone;
// ReportError's is a movable critical box with Cancel, and it asks the loop to end.
TEST_F(TracelyTest, BoxesAreTheLayersMessageBoxes) {
  BindReporting();
  std::atomic<std::uint32_t> answer{0};
  std::optional<pm::probe::ModalWindowState> box;
  std::thread user([&] { box = PressInNextBox("OK"); });
  std::thread asker([&] { answer = ShowMessage("UM_PAINT", "No region handle"); });
  EXPECT_TRUE(ServeMainUntil([&] { return answer.load() != 0; }));
  asker.join();
  user.join();
  EXPECT_EQ(answer.load(), pm::MBID_OK);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->kind, pm::probe::ModalWindowState::Kind::MessageBox);
  EXPECT_EQ(box->title, "UM_PAINT");
  EXPECT_EQ(box->text, "No region handle");
  EXPECT_EQ(box->buttons, std::vector<std::string>{"OK"});
  EXPECT_EQ(box->icon, 0u);
  EXPECT_EQ(box->ownerFrame, App.hwndFrame);

  pm::DestroyWindow(pm::Hwnd{0xFFFFFF});  // leaves an error on the main connection
  std::atomic<bool> reported{false};
  std::thread critical([&] { box = PressInNextBox("Cancel"); });
  std::thread reporter([&] {
    ReportError();
    reported = true;
  });
  EXPECT_TRUE(ServeMainUntil([&] { return reported.load(); }));
  reporter.join();
  critical.join();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->title, "Error Msg");
  EXPECT_FALSE(box->text.empty());
  EXPECT_EQ(box->icon, pm::MB_CUACRITICAL);
  EXPECT_EQ(box->buttons, std::vector<std::string>{"Cancel"});
  EXPECT_EQ(box->ownerFrame, App.hwndFrame);
  SetMessageHandler(nullptr);
  RunMainLoop();  // ends at the WM_QUIT that ReportError posted
  EXPECT_FALSE(WorkersEnded());
  QuitAndRunTheLoop();
}

// A worker stuck in a file that never ends (a pipe) cannot answer the abort: Quit says so,
// does not wait for it, and leaves the process to end at once after the loop.
TEST_F(TracelyTest, QuitDoesNotWaitForAWorkerStuckInItsFile) {
  struct ShortAbortWait {  // the wait is waited out whole
    std::uint32_t real = SetAbortWaitMs(300);
    ~ShortAbortWait() { SetAbortWaitMs(real); }
  } shortWait;
  SaveDir dir;
  const std::string fifo = dir / "QUIT.DAT";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int writer = open(fifo.c_str(), O_RDWR);  // a writer that never ends the file
  ASSERT_GE(writer, 0);
  ASSERT_EQ(write(writer, "1 2\n", 4), 4);
  App.DataFileName = fifo;
  ASSERT_TRUE(pm::PostMsg(App.hwndClient, pm::WM_COMMAND, Command(IDM_READ), 0));
  // Once the worker has taken what was written, it is inside the read, waiting for more.
  ASSERT_TRUE(ServeMainUntil([&] {
    int waiting = -1;
    return ioctl(writer, FIONREAD, &waiting) == 0 && waiting == 0;
  }));
  ASSERT_TRUE(pm::PostMsg(App.hwndClient, pm::WM_COMMAND, Command(IDM_QUIT), 0));
  RunMainLoop();
  EXPECT_TRUE(QuitHasRun());
  EXPECT_FALSE(WorkersEnded());
  ASSERT_EQ(capture.Messages().size(), 1u);
  EXPECT_EQ(capture.Messages()[0].caption, "Error in File Op");
  close(writer);  // the read ends, and the worker with it
  EXPECT_EQ(pm::WaitThread(App.tidFile), pm::NO_ERROR);
}

// A text file at path of rows "x  x/2  -x  x*x/1000" for x = 0 .. rows - 1.
void WriteData(const std::string& path, int rows) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  for (int x = 0; x < rows; ++x)
    std::fprintf(f, "%d %g %d %g\n", x, x / 2.0, -x, x * double(x) / 1000.0);
  std::fclose(f);
}

// Reading, drawing, scrolling and aborting at once: another thread posts Read (which
// aborts the read before it), scroll messages, repaints and the scale commands to the
// running program while its real main loop serves them, then waits for a last complete
// read and quits. The data and the view are then those of one whole read.
TEST_F(TracelyTest, ReadingDrawingScrollingAndAbortingAtOnce) {
  constexpr int kRows = 50000;
  SaveDir dir;
  const std::string data = dir / "STRESS.DAT";
  WriteData(data, kRows);
  App.DataFileName = data;
  for (int column = 1; column <= 3; ++column) App.pPlot->EnableColumn(column);

  std::atomic<bool> driven{false};
  std::thread driver([&] {
    const pm::Hab hab = pm::Initialize(0);
    std::mt19937 random(7);
    auto post = [](pm::Msg msg, pm::MParam mp1, pm::MParam mp2) {
      while (!pm::PostMsg(App.hwndClient, msg, mp1, mp2)) std::this_thread::yield();
    };
    const pm::MParam bar = pm::MpFromScrollBarId(pm::FID_HORZSCROLL);
    for (int i = 0; i < 1000; ++i) {
      const auto position = static_cast<std::uint16_t>(random() % 51);
      switch (random() % 8) {
        case 0:
          post(pm::WM_COMMAND, Command(IDM_READ), 0);
          break;
        case 1:
          post(pm::WM_HSCROLL, bar, pm::MpFromScroll(0, pm::SB_LINERIGHT));
          break;
        case 2:
          post(pm::WM_HSCROLL, bar, pm::MpFromScroll(position, pm::SB_SLIDERTRACK));
          post(pm::WM_HSCROLL, bar, pm::MpFromScroll(position, pm::SB_SLIDERPOSITION));
          break;
        case 3:
          post(pm::WM_HSCROLL, bar, pm::MpFromScroll(0, pm::SB_PAGELEFT));
          break;
        case 4:
          post(pm::WM_COMMAND, Command(IDM_REPAINT), 0);
          break;
        case 5:
          post(pm::WM_COMMAND, Command(IDM_HIDE_SCALES), 0);
          post(pm::WM_COMMAND, Command(IDM_SHOW_SCALES), 0);
          post(pm::WM_COMMAND, Command(IDM_REPAINT_SCALES), 0);
          break;
        case 6:  // as the scroll bar's thumb would, straight to the drawing thread
          PostToDrawing(UM_SCROLL, position, 0);
          break;
        default:
          std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
          break;
      }
    }
    // Once the marker has been handled, so has everything posted before it; a read sent
    // then has cleared the data before the send returns.
    post(pm::WM_COMMAND, Command(IDM_NEW), 0);
    testwait::WaitUntil([&] { return !capture.Messages().empty(); }, kLimit);
    pm::SendMsg(App.hwndClient, pm::WM_COMMAND, Command(IDM_READ), 0);
    testwait::WaitUntil(
        [] { return App.pPlot->RowCount.load() == kRows && App.FileState.load() == FS_IDLE; },
        kLimit);
    driven = true;
    post(pm::WM_COMMAND, Command(IDM_QUIT), 0);
    pm::Terminate(hab);
  });
  RunMainLoop();
  driver.join();
  EXPECT_TRUE(driven.load());
  EXPECT_TRUE(WorkersEnded());
  EXPECT_EQ(App.pPlot->RowCount.load(), kRows);
  EXPECT_EQ(App.pPlot->ColumnCount.load(), 4);
  AxisLimits range;
  App.pPlot->GetRange(range);
  EXPECT_EQ(range.MinX, 0.0f);
  EXPECT_EQ(range.MaxX, float(kRows - 1));
  EXPECT_EQ(range.MinY, float(-(kRows - 1)));
  EXPECT_EQ(range.MaxY, float((kRows - 1) * double(kRows - 1) / 1000.0));
  EXPECT_EQ(capture.Messages(),
            (std::vector<ShownMessage>{
                {"Not Yet Implemented", "This will open a new instance of tracely"}}));
}

}  // namespace
