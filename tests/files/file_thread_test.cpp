// The file worker thread against the test's thread as the main thread: the state
// machine, the abort handshake and the view a read publishes. The drawing thread's
// queue is the main queue here, so the test takes every UM_SCALE record itself.
#include "files/file_thread.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/client_messages.h"
#include "app/drawing_messages.h"
#include "files/data_file.h"
#include "files/safe_save.h"
#include "platform/control.h"
#include "store/plot_manager.h"
#include "tests/app/message_capture.h"
#include "tests/display/layer_fixture.h"
#include "tests/files/save_dir.h"
#include "tests/wait_until.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Waits, with a limit, for what another thread is to make hold.
bool Await(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
  return testwait::WaitUntil(done, limit);
}

// A data file whose reading the test holds: it delivers head, then holds the next read
// until release() holds, then delivers tail. Its closes are counted.
struct HeldFile {
  std::string head;
  std::string tail;
  std::function<bool()> release = [] { return true; };
  std::atomic<bool> holding{false};
  std::atomic<bool> atEnd{false};
  std::atomic<int> closes{0};
  std::size_t at = 0;
  bool passed = false;

  void Load(std::string bytes) {
    head = std::move(bytes);
    at = 0;
    passed = false;
    closes = 0;
  }
  std::FILE* Open() {
    static const cookie_io_functions_t io{&Read, nullptr, nullptr, &Close};
    return fopencookie(this, "r", io);
  }
  static ssize_t Read(void* cookie, char* buffer, std::size_t size) {
    HeldFile& f = *static_cast<HeldFile*>(cookie);
    if (f.at == f.head.size() && !f.passed) {
      f.holding = true;
      EXPECT_TRUE(Await(f.release));
      f.passed = true;
    }
    const std::size_t end = f.passed ? f.head.size() + f.tail.size() : f.head.size();
    const std::size_t n = std::min(size, end - f.at);
    for (std::size_t i = 0; i < n; ++i, ++f.at)
      buffer[i] = f.at < f.head.size() ? f.head[f.at] : f.tail[f.at - f.head.size()];
    if (n == 0) f.atEnd = true;
    return static_cast<ssize_t>(n);
  }
  static int Close(void* cookie) {
    ++static_cast<HeldFile*>(cookie)->closes;
    return 0;
  }
};

// Lines "x\t2x" of 16 bytes each, for x = first to first + count - 1.
std::string Lines(int first, int count) {
  std::string text;
  char line[32];
  for (int x = first; x < first + count; ++x) {
    std::snprintf(line, sizeof line, "%08d\t%06d\n", x, 2 * x);
    text += line;
  }
  return text;
}

bool StateIs(std::uint32_t state) {
  return App.FileState.load() == state;
}

struct FileThreadTest : layertest::LayerFixture {
  MessageCapture capture;
  std::unique_ptr<PlotManager> plot = std::make_unique<PlotManager>();
  std::vector<std::unique_ptr<AxisLimits>> published;
  HeldFile file;
  pm::Hev hev;  // "\sem32\files", also while a test takes it out of App
  pm::Tid tid;
  bool running = false;

  void SetUp() override {
    LayerFixture::SetUp();
    MakeStandIns();
    App.pPlot = plot.get();
    App.hmqDraw = App.hmqMain;
    ASSERT_EQ(pm::CreateEventSem("\\SEM32\\FILES", &hev, 0, false), pm::NO_ERROR);
    App.hevFiles = hev;
    App.FileState = FS_IDLE;
    ASSERT_EQ(pm::CreateThread(&tid, &FileThread, 0, 0, 8192), pm::NO_ERROR);
    running = true;
  }
  void TearDown() override {
    if (running) Quit();
    TakePublished();
    pm::CloseEventSem(hev);
    App.hevFiles = pm::Hev{};
    App.hmqDraw = pm::Hmq{};
    App.pPlot = nullptr;
    App.FileState = FS_IDLE;
    LayerFixture::TearDown();
  }
  // What the Quit command does; the wait serves the worker's sends.
  void Quit() {
    EXPECT_TRUE(AbortFileOp());
    SetFileState(FS_EXIT);
    EXPECT_EQ(pm::WaitThread(tid), pm::NO_ERROR);
    running = false;
  }
  void Start(std::uint32_t operation) {
    App.DataFile = file.Open();
    ASSERT_NE(App.DataFile, nullptr);
    SetFileState(operation);
  }
  // Serves the main thread's messages until done() holds, keeping every UM_SCALE.
  bool ServeUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    return testwait::WaitUntil(done, limit, [this] {
      pm::Qmsg m;
      if (pm::PeekMsg(App.habMain, &m, {}, 0, 0, pm::PM_REMOVE)) {
        if (m.msg == UM_SCALE && !m.hwnd) {
          published.push_back(TakeScale(m));
        } else {
          pm::DispatchMsg(App.habMain, m);
        }
      } else {
        pm::Sleep(1);
      }
    });
  }
  void TakePublished() {
    ServeUntil([] { return true; });
    pm::Qmsg m;
    while (pm::PeekMsg(App.habMain, &m, {}, UM_SCALE, UM_SCALE, pm::PM_REMOVE))
      published.push_back(TakeScale(m));
  }
  // The worker is idle with the file closed once and handed back.
  void ExpectIdleAndClosed() {
    EXPECT_TRUE(ServeUntil([] { return StateIs(FS_IDLE); }));
    EXPECT_EQ(file.closes.load(), 1);
    EXPECT_EQ(App.DataFile, nullptr);
  }
};

// Every completed read shows the whole data range at magnification 1, scrolled to the
// start; an empty file shows the ranges as the plot model holds them after the read.
TEST_F(FileThreadTest, ACompletedReadPublishesTheDataRangeAtMagnificationOne) {
  struct Case {
    const char* name;
    std::uint32_t operation;
    std::string bytes;
    BinaryReadParams params;
    std::int32_t rows;
  };
  const Case cases[] = {
      {"text", FS_READTEXT, Lines(3, 5), {}, 5},
      {"binary", FS_READBINARY, std::string("\x01\x09\x02\x08\x05\x07", 6), {2, 0, BT_UBYTE}, 3},
      {"empty text", FS_READTEXT, "", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plot->ClearBuff();
    file.Load(c.bytes);
    layertest::gReceived.clear();
    published.clear();
    App.BinaryReadParams = c.params;
    Start(c.operation);
    ASSERT_TRUE(ServeUntil([&] { return !published.empty() && StateIs(FS_IDLE); }));
    ExpectIdleAndClosed();
    EXPECT_EQ(plot->RowCount.load(), c.rows);
    AxisLimits range;
    plot->GetRange(range);
    ASSERT_EQ(published.size(), 1u);
    const AxisLimits& view = *published[0];
    EXPECT_EQ(view.MinX, range.MinX);
    EXPECT_EQ(view.MaxX, range.MaxX);
    EXPECT_EQ(view.MinY, range.MinY);
    EXPECT_EQ(view.MaxY, range.MaxY);
    EXPECT_EQ(view.MagX, 1.0f);
    EXPECT_EQ(view.MagY, 1.0f);
    EXPECT_EQ(layertest::Count(App.hwndHScroll, pm::SBM_SETSCROLLBAR), 1);
  }
  EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(FileThreadTest, AWritePublishesNoView) {
  for (int r = 0; r < 4; ++r) {
    ASSERT_TRUE(plot->AddValue(r, 0, static_cast<float>(r)));
    ASSERT_TRUE(plot->AddValue(r, 1, static_cast<float>(r * r)));
  }
  std::FILE* written = std::tmpfile();
  ASSERT_NE(written, nullptr);
  App.DataFile = written;
  SetFileState(FS_WRITETEXT);
  EXPECT_TRUE(ServeUntil([] { return StateIs(FS_IDLE); }));
  EXPECT_EQ(App.DataFile, nullptr);  // closed by the worker
  TakePublished();
  EXPECT_TRUE(published.empty());
  EXPECT_EQ(layertest::Count(App.hwndHScroll, pm::SBM_SETSCROLLBAR), 0);
  EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(FileThreadTest, AnAbortDuringAReadStopsItKeepsWhatWasReadAndPublishesNothing) {
  constexpr int kHeadRows = 65536 / 16;  // one whole read of the reader's
  file.head = Lines(0, kHeadRows);
  file.tail = Lines(kHeadRows, 500);
  file.release = [] { return StateIs(FS_ABORT); };
  Start(FS_READTEXT);
  ASSERT_TRUE(Await([&] { return file.holding.load(); }));
  EXPECT_TRUE(AbortFileOp());
  ExpectIdleAndClosed();
  // The reader looks at the state once per line, before it uses the line.
  EXPECT_EQ(plot->RowCount.load(), kHeadRows);
  TakePublished();
  EXPECT_TRUE(published.empty());
  EXPECT_TRUE(capture.Messages().empty());
}

// The main thread hears of each read or write that ended by itself, and of none that an
// abort stopped, whose caller waits for the worker anyway.
TEST_F(FileThreadTest, AnOperationThatEndsByItselfTellsTheMainThreadAndAnAbortedOneDoesNot) {
  std::vector<FileDone> told;
  const auto serveKeepingFileDone = [&](const std::function<bool()>& done) {
    return testwait::WaitUntil(done, 10s, [&] {
      pm::Qmsg m;
      if (!pm::PeekMsg(App.habMain, &m, {}, 0, 0, pm::PM_REMOVE)) {
        pm::Sleep(1);
      } else if (m.msg == UM_FILEDONE && !m.hwnd) {
        told.push_back(FileDoneOf(m.mp1, m.mp2));
      } else if (m.msg == UM_SCALE && !m.hwnd) {
        published.push_back(TakeScale(m));
      } else {
        pm::DispatchMsg(App.habMain, m);
      }
    });
  };
  file.Load(Lines(1, 10));
  Start(FS_READTEXT);
  ASSERT_TRUE(serveKeepingFileDone([&] { return told.size() == 1 && StateIs(FS_IDLE); }));
  EXPECT_EQ(told[0].operation, FS_READTEXT);
  EXPECT_TRUE(told[0].completed);

  App.DataFile = std::tmpfile();
  ASSERT_NE(App.DataFile, nullptr);
  SetFileState(FS_WRITETEXT);
  ASSERT_TRUE(serveKeepingFileDone([&] { return told.size() == 2 && StateIs(FS_IDLE); }));
  EXPECT_EQ(told[1].operation, FS_WRITETEXT);
  EXPECT_TRUE(told[1].completed);

  file.Load(Lines(0, 100));
  file.tail = Lines(100, 10);
  file.release = [] { return StateIs(FS_ABORT); };
  Start(FS_READTEXT);
  ASSERT_TRUE(Await([&] { return file.holding.load(); }));
  EXPECT_TRUE(AbortFileOp());
  // The worker is idle again only after anything it posted for the read.
  pm::Qmsg m;
  EXPECT_FALSE(pm::PeekMsg(App.habMain, &m, {}, UM_FILEDONE, UM_FILEDONE, pm::PM_REMOVE));
  EXPECT_EQ(told.size(), 2u);
}

// The read has ended and the worker sends to the scroll bar, a window of this thread,
// while this thread waits in the handshake: the wait serves the send, so neither
// waits for the other, and the next pass of the worker answers the abort.
TEST_F(FileThreadTest, AnAbortJustAfterAReadMeetsItsPublishingAndIsAnsweredAtOnce) {
  file.head = Lines(1, 1000);
  Start(FS_READTEXT);
  ASSERT_TRUE(Await([&] { return plot->RowCount.load() == 1000; }));  // read whole, not served
  const auto start = Clock::now();
  EXPECT_TRUE(AbortFileOp());
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(kAbortWaitMs / 2));
  ExpectIdleAndClosed();
  TakePublished();
  ASSERT_EQ(published.size(), 1u);
  EXPECT_EQ(published[0]->MaxX, 1000.0f);
  EXPECT_TRUE(capture.Messages().empty());
}

// The save's first write to the disk is held until the abort comes, so the writer is
// stopped half-way: the old file stays as it was and the new one is gone.
TEST_F(FileThreadTest, AnAbortedSaveLeavesTheOldFileAsItWas) {
  struct HeldWrite {
    std::FILE* real;
    std::atomic<bool> holding{false};
    static ssize_t Write(void* cookie, const char* bytes, std::size_t size) {
      HeldWrite& h = *static_cast<HeldWrite*>(cookie);
      if (!h.holding.exchange(true)) {
        EXPECT_TRUE(Await([] { return StateIs(FS_ABORT); }));
      }
      return static_cast<ssize_t>(std::fwrite(bytes, 1, size, h.real));
    }
    static int Close(void* cookie) { return std::fclose(static_cast<HeldWrite*>(cookie)->real); }
  };
  for (int r = 0; r < 20000; ++r) {
    ASSERT_TRUE(plot->AddValue(r, 0, static_cast<float>(r)));
    ASSERT_TRUE(plot->AddValue(r, 1, static_cast<float>(r)));
  }
  SaveDir dir;
  const std::string target = dir / "RUN1.TXT";
  SaveDir::Write(target, "old");
  HeldWrite held{OpenSaveFile(target)};
  ASSERT_NE(held.real, nullptr);
  static const cookie_io_functions_t io{nullptr, &HeldWrite::Write, nullptr, &HeldWrite::Close};
  App.DataFile = fopencookie(&held, "w", io);
  SetFileState(FS_WRITETEXT);
  ASSERT_TRUE(Await([&] { return held.holding.load(); }));
  EXPECT_TRUE(AbortFileOp());
  EXPECT_TRUE(StateIs(FS_IDLE));
  EXPECT_EQ(App.DataFile, nullptr);
  EXPECT_EQ(SaveDir::Read(target), "old");
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"RUN1.TXT"}));

  // An abort that comes before the worker has even begun the write.
  App.DataFile = OpenSaveFile(target);
  ASSERT_NE(App.DataFile, nullptr);
  SetFileState(FS_ABORT);  // as AbortFileOp stores it
  EXPECT_TRUE(ServeUntil([] { return StateIs(FS_IDLE); }));
  EXPECT_EQ(App.DataFile, nullptr);
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"RUN1.TXT"}));
  EXPECT_TRUE(capture.Messages().empty());
}

// The worker reads and saves as CSV the files whose names end in ".csv": the file read
// by its remembered name, the save by its target's.
TEST_F(FileThreadTest, TheFilesNameChoosesCsv) {
  const std::string remembered = App.DataFileName;
  App.DataFileName = "/data/RUN.CSV";
  file.Load("a;b\n1,5;2\n");
  Start(FS_READTEXT);
  ASSERT_TRUE(ServeUntil([] { return StateIs(FS_IDLE); }));
  App.DataFileName = remembered;
  EXPECT_EQ(plot->names.Name(0), "a");
  EXPECT_EQ(plot->names.Name(1), "b");
  EXPECT_EQ(plot->ColumnCount.load(), 2);

  SaveDir dir;
  App.DataFile = OpenSaveFile(dir / "out.csv");
  ASSERT_NE(App.DataFile, nullptr);
  SetFileState(FS_WRITETEXT);
  ASSERT_TRUE(ServeUntil([] { return StateIs(FS_IDLE); }));
  EXPECT_EQ(SaveDir::Read(dir / "out.csv"), "a,b\n1.500000,2.000000\n");
  EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(FileThreadTest, AnAbortWhileIdleReturnsAtOnceWithoutWaiting) {
  App.hevFiles = pm::Hev{};  // a wait would fail at once and report
  EXPECT_TRUE(AbortFileOp());
  EXPECT_TRUE(StateIs(FS_IDLE));
  EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(FileThreadTest, QuitWhileIdleEndsTheWorkerWithin300Ms) {
  const auto start = Clock::now();
  Quit();
  EXPECT_LT(Clock::now() - start, 300ms);
}

// A pipe that nobody writes yet is waited for, not read as an empty file: nothing is
// read or published, and an abort ends the wait. Data that comes later is read whole.
TEST_F(FileThreadTest, APipeWithoutAWriterIsWaitedForUntilItsDataOrAnAbort) {
  SaveDir dir;
  const std::string fifo = dir / "PIPE.DAT";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_TRUE(plot->AddValue(0, 0, 5.0f));
  for (bool abort : {true, false}) {
    SCOPED_TRACE(abort ? "aborted" : "written");
    App.DataFile = OpenForReading(fifo);
    ASSERT_NE(App.DataFile, nullptr);
    SetFileState(FS_READTEXT);
    // Serving the main thread for a while publishes nothing and reads nothing.
    EXPECT_FALSE(ServeUntil([&] { return !published.empty(); }, 300ms));
    EXPECT_TRUE(StateIs(FS_READTEXT));
    EXPECT_EQ(plot->RowCount.load(), 1);
    if (abort) {
      const auto start = Clock::now();
      EXPECT_TRUE(AbortFileOp());
      EXPECT_LT(Clock::now() - start, 1s);
      EXPECT_EQ(App.DataFile, nullptr);
      continue;
    }
    plot->ClearBuff();
    const int writer = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "1 2\n3 4\n", 8), 8);
    close(writer);
    ASSERT_TRUE(ServeUntil([&] { return !published.empty() && StateIs(FS_IDLE); }));
    EXPECT_EQ(App.DataFile, nullptr);
    EXPECT_EQ(plot->RowCount.load(), 2);
    EXPECT_EQ(published[0]->MaxX, 3.0f);
  }
  TakePublished();
  EXPECT_EQ(published.size(), 1u);
  EXPECT_TRUE(capture.Messages().empty());
}

// A handshake that fails leaves the worker busy: AbortFileOp says so, and a Quit
// after it still ends the worker as soon as its operation stops.
TEST_F(FileThreadTest, AFailedHandshakeAnswersBusyAndQuitStillEndsTheWorker) {
  std::atomic<bool> letGo{false};
  file.head = Lines(0, 65536 / 16);
  file.tail = Lines(0, 100);
  file.release = [&] { return letGo.load(); };
  Start(FS_READTEXT);
  ASSERT_TRUE(Await([&] { return file.holding.load(); }));
  App.hevFiles = pm::Hev{};  // the wait fails at once, with the worker still reading
  EXPECT_FALSE(AbortFileOp());
  App.hevFiles = hev;
  EXPECT_EQ(capture.Messages(), (std::vector<ShownMessage>{{"Error in File Op", "rc 6 Count 0"}}));
  SetFileState(FS_EXIT);
  letGo = true;
  EXPECT_EQ(pm::WaitThread(tid), pm::NO_ERROR);
  running = false;
  EXPECT_EQ(file.closes.load(), 1);
  TakePublished();
  EXPECT_TRUE(published.empty());
}

// The worker with Files > Follow on: the file it read, a real one or a pipe, stays with it.
struct FollowThreadTest : FileThreadTest {
  SaveDir dir;
  std::string path = dir / "log.dat";
  std::vector<std::unique_ptr<FollowGrowth>> growths;
  std::vector<std::uint32_t> ends;       // the rereads of UM_FOLLOWEND
  std::vector<std::uint32_t> filesDone;  // the operations of UM_FILEDONE

  void SetUp() override {
    FileThreadTest::SetUp();
    SetFollowReads(true);
  }
  void TearDown() override {
    FileThreadTest::TearDown();
    SetFollowReads(false);
  }
  void StartReading(const std::string& name, std::uint32_t operation = FS_READTEXT) {
    App.DataFileName = name;
    App.DataFile = OpenForReading(name);
    ASSERT_NE(App.DataFile, nullptr);
    SetFileState(operation);
  }
  // Serves the main thread, taking the follow's messages as the client does.
  bool Serve(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    return testwait::WaitUntil(done, limit, [this] {
      pm::Qmsg m;
      if (!pm::PeekMsg(App.habMain, &m, {}, 0, 0, pm::PM_REMOVE)) {
        pm::Sleep(1);
      } else if (m.msg == UM_SCALE && !m.hwnd) {
        published.push_back(TakeScale(m));
      } else if (m.msg == UM_FOLLOWAPPEND) {
        growths.push_back(TakeFollowGrowth(m.mp1));
        FollowNoticeTaken();
      } else if (m.msg == UM_FOLLOWEND) {
        ends.push_back(FollowRereadOf(m.mp1));
      } else if (m.msg == UM_FILEDONE) {
        filesDone.push_back(FileDoneOf(m.mp1, m.mp2).operation);
      } else {
        pm::DispatchMsg(App.habMain, m);
      }
    });
  }
};

// The read ends as without Follow (its view published, UM_FILEDONE), the worker follows
// on, each notice says how the data grew since the one before, and an abort answers at
// once and keeps the file, so that what is written meanwhile comes when it goes on.
TEST_F(FollowThreadTest, AFollowedFileGrowsAndAnAbortPausesItUntilItGoesOn) {
  SaveDir::Write(path, Lines(1, 3));
  StartReading(path);
  ASSERT_TRUE(
      Serve([&] { return StateIs(FS_FOLLOW) && !published.empty() && !filesDone.empty(); }));
  EXPECT_EQ(filesDone, (std::vector<std::uint32_t>{FS_READTEXT}));
  EXPECT_EQ(plot->RowCount.load(), 3);
  EXPECT_EQ(published[0]->MaxX, 3.0);
  EXPECT_TRUE(FollowOpen());

  std::ofstream(path, std::ios::app) << Lines(4, 2);
  ASSERT_TRUE(Serve([&] { return plot->RowCount.load() == 5 && !growths.empty(); }));
  EXPECT_EQ(growths[0]->before.MaxX, 3.0) << "the view the read published";
  ASSERT_TRUE(Serve([&] { return growths.back()->after.MaxX == 5.0; }));
  for (std::size_t i = 1; i < growths.size(); ++i)
    EXPECT_EQ(growths[i]->before.MaxX, growths[i - 1]->after.MaxX);

  const auto before = Clock::now();
  EXPECT_TRUE(AbortFileOp());
  EXPECT_LT(Clock::now() - before, 300ms);
  EXPECT_TRUE(StateIs(FS_IDLE));
  EXPECT_TRUE(FollowOpen()) << "paused, not ended";
  std::ofstream(path, std::ios::app) << Lines(6, 1);
  EXPECT_TRUE(ResumeFollow());
  ASSERT_TRUE(Serve([&] { return plot->RowCount.load() == 6; }));
  EXPECT_EQ(plot->WholeView()->MaxX, 6.0) << "the row written while paused";

  // Let go of while paused, the file is followed no more.
  EXPECT_TRUE(AbortFileOp());
  CloseFollow();
  EXPECT_FALSE(FollowOpen());
  EXPECT_FALSE(ResumeFollow());
  EXPECT_TRUE(capture.Messages().empty());
}

// A followed CSV file is read as a plain read reads it (its names, its semicolons and
// decimal commas), except a last line still being written, which waits for its end; the
// lines after it are read in the file's own format.
TEST_F(FollowThreadTest, AFollowedCsvFileKeepsItsNamesAndSeparatorsAndWaitsForItsLastLine) {
  path = dir / "log.csv";
  SaveDir::Write(path, "t;volts\n1;0,5\n2;1,5\n3;2");
  StartReading(path);
  ASSERT_TRUE(Serve([&] { return StateIs(FS_FOLLOW) && !filesDone.empty(); }));
  EXPECT_EQ(plot->names.Name(0), "t");
  EXPECT_EQ(plot->names.Name(1), "volts");
  EXPECT_EQ(plot->RowCount.load(), 2) << "the half-written line is not a row yet";

  std::ofstream(path, std::ios::app) << ",5\n4;3,5\n";
  ASSERT_TRUE(Serve([&] { return plot->RowCount.load() == 4; }));
  AxisLimits limits;
  plot->GetRange(limits);
  EXPECT_EQ(limits.MaxX, 4.0);
  EXPECT_EQ(limits.MaxY, 3.5f) << "the decimal comma of the lines that came later";
  EXPECT_EQ(plot->ColumnCount.load(), 2);
  EXPECT_TRUE(AbortFileOp());
  CloseFollow();
  EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(FollowThreadTest, AReplacedFileIsHandedBackToBeReadAgain) {
  for (const std::uint32_t operation : {FS_READTEXT, FS_READBINARY}) {
    SCOPED_TRACE(operation);
    ends.clear();
    plot->ClearBuff();
    App.BinaryReadParams = {1, 0, BT_UBYTE};
    SaveDir::Write(path, "1 2\n");
    StartReading(path, operation);
    ASSERT_TRUE(Serve([&] { return StateIs(FS_FOLLOW); }));
    std::filesystem::rename(path, path + ".1");
    SaveDir::Write(path, "7 8\n");
    ASSERT_TRUE(Serve([&] { return !ends.empty(); }));
    EXPECT_EQ(ends, std::vector<std::uint32_t>{operation});
    EXPECT_TRUE(StateIs(FS_IDLE));
    EXPECT_FALSE(FollowOpen());
  }
}

// A pipe's rows come while its writer writes, not only once it leaves; then the follow
// ends by itself, with nothing to read again.
TEST_F(FollowThreadTest, APipeIsFollowedWhileItsWriterKeepsItOpen) {
  const std::string fifo = dir / "PIPE.DAT";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  StartReading(fifo);
  const int writer = open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(write(writer, "1 2\n", 4), 4);
  ASSERT_TRUE(Serve([&] { return StateIs(FS_FOLLOW) && plot->RowCount.load() == 1; }));
  ASSERT_EQ(write(writer, "3 4\n5 6", 7), 7);
  ASSERT_TRUE(Serve([&] { return plot->RowCount.load() == 2; }));
  EXPECT_TRUE(StateIs(FS_FOLLOW));
  close(writer);
  ASSERT_TRUE(Serve([&] { return StateIs(FS_IDLE) && !ends.empty(); }));
  EXPECT_EQ(ends, std::vector<std::uint32_t>{0});
  EXPECT_EQ(plot->RowCount.load(), 3) << "the last line is whole at the pipe's end";
}

}  // namespace
