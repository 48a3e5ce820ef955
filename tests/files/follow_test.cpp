// Following a file as a writer appends to it: complete lines and whole records only, a
// line in several writes, a file replaced or cut short, a pipe until its writer leaves,
// and a wait that a stop ends at once, with nothing lost across the stop.
#include "files/follow.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/files/file_test.h"
#include "tests/files/save_dir.h"
#include "tests/wait_until.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

void Append(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

struct FollowTest : FileTest {
  SaveDir dir;
  std::string path = dir / "log.dat";
  std::unique_ptr<Follower> follower;

  void SetUp() override { fileState = FS_FOLLOW; }
  void Follow(const std::string& bytes, FollowFormat format = {}, bool inotify = true) {
    SaveDir::Write(path, bytes);
    std::FILE* opened = std::fopen(path.c_str(), "rb");
    ASSERT_NE(opened, nullptr);
    follower = std::make_unique<Follower>(opened, path, *plot, format, 0, 0, inotify);
  }
  Follower::Step ReadNew() { return follower->ReadNew(fileState); }
  std::vector<std::vector<double>> Columns() const { return StoredColumns(); }
};

TEST_F(FollowTest, CompleteLinesAreAppendedAndALineWaitsForItsEnd) {
  Follow("x y\n1 10\n2 20\n3 3");
  Follower::Step step = ReadNew();
  EXPECT_EQ(step.rows, 2);
  EXPECT_FALSE(step.end);
  EXPECT_EQ(Columns(), (std::vector<std::vector<double>>{{1, 2}, {10, 20}}))
      << "the heading is no row, the last line has no end yet";

  // The held line ends in the next write, and a line comes in three writes.
  Append(path, "0\n4 4");
  EXPECT_EQ(ReadNew().rows, 1);
  Append(path, "0");
  EXPECT_EQ(ReadNew().rows, 0);
  Append(path, "\n");
  EXPECT_EQ(ReadNew().rows, 1);
  EXPECT_EQ(Columns(), (std::vector<std::vector<double>>{{1, 2, 3, 4}, {10, 20, 30, 40}}));
  EXPECT_EQ(plot->RowCount.load(), 4);
  EXPECT_EQ(plot->ColumnCount.load(), 2);
  EXPECT_EQ(follower->NextRow(), 4);
}

TEST_F(FollowTest, WholeRecordsAreAppendedAndTheRecordNumberGoesOn) {
  FollowFormat format;
  format.binary = true;
  format.params = {2, 1, BT_UBYTE};  // two bytes a record, numbered in front
  Follow(std::string("\x01\x02\x03\x04\x05", 5), format);
  EXPECT_EQ(ReadNew().rows, 2);
  Append(path, std::string("\x06\x07", 2));
  EXPECT_EQ(ReadNew().rows, 1) << "the odd byte and the next make a record";
  EXPECT_EQ(Columns(), (std::vector<std::vector<double>>{{0, 1, 2}, {1, 3, 5}, {2, 4, 6}}));
  EXPECT_EQ(ReadNew().rows, 0) << "the 7 waits for the rest of its record";
}

// A file that is replaced under its name, or cut short, is to be read again; one that is
// only gone (a rotation half done) is still followed.
TEST_F(FollowTest, AFileReplacedOrCutShortEndsTheFollowAsReplaced) {
  struct Case {
    const char* name;
    void (*change)(const std::string& path);
    bool replaced;
  };
  const Case cases[] = {
      {"renamed, a new one made",
       [](const std::string& p) {
         std::filesystem::rename(p, p + ".1");
         SaveDir::Write(p, "9 9\n");
       },
       true},
      {"cut short in place", [](const std::string& p) { truncate(p.c_str(), 3); }, true},
      {"removed, none made yet", [](const std::string& p) { std::filesystem::remove(p); }, false},
      {"appended to", [](const std::string& p) { Append(p, "3 30\n"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plot->ClearBuff();
    Follow("1 10\n2 20\n");
    ASSERT_EQ(ReadNew().rows, 2);
    c.change(path);
    const Follower::Step step = ReadNew();
    EXPECT_EQ(step.end == FollowEnd::Replaced, c.replaced);
    std::filesystem::remove(path + ".1");
  }
}

TEST_F(FollowTest, APipeIsFollowedUntilItsWriterLeavesAndItsLastLineCounts) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  follower = std::make_unique<Follower>(fdopen(ends[0], "r"), "", *plot, FollowFormat{}, 0, 0);
  ASSERT_EQ(write(ends[1], "1 10\n2 2", 8), 8);
  Follower::Step step = ReadNew();
  EXPECT_EQ(step.rows, 1);
  EXPECT_FALSE(step.end) << "an open pipe with nothing more to read is waited on";
  ASSERT_EQ(write(ends[1], "0", 1), 1);
  close(ends[1]);
  step = ReadNew();
  EXPECT_EQ(step.rows, 1) << "at the pipe's end its last line is whole";
  EXPECT_EQ(step.end, FollowEnd::Ended);
  EXPECT_EQ(Columns(), (std::vector<std::vector<double>>{{1, 2}, {10, 20}}));
}

TEST_F(FollowTest, ACtrlZEndsTheData) {
  Follow(
      "1 10\n\x1a"
      "2 20\n");
  const Follower::Step step = ReadNew();
  EXPECT_EQ(step.rows, 1);
  EXPECT_EQ(step.end, FollowEnd::Ended);
}

TEST_F(FollowTest, ARowTheStoreRefusesEndsTheFollowWithItsMessage) {
  Follow("1 10\n");
  ASSERT_EQ(ReadNew().rows, 1);
  // A value for every slot and one more: the store has no slot for the last.
  std::string wide;
  for (int c = 0; c <= kColumnSlots; ++c) wide += "5 ";
  Append(path, wide + "\n");
  EXPECT_EQ(ReadNew().end, FollowEnd::Full);
  EXPECT_EQ(Messages(), (std::vector<ShownMessage>{{"Reading Data", "Out of Buffer Space"}}));
}

// The follow's loop, on a thread of its own as on the file worker.
struct RunningFollow {
  FollowTest& test;
  WakeSignal wake;
  std::atomic<int> tells{0};
  std::atomic<bool> done{false};
  FollowEnd end = FollowEnd::Stopped;
  std::thread thread;

  explicit RunningFollow(FollowTest& t) : test(t) {
    thread = std::thread([this] {
      end = RunFollow(*test.follower, test.fileState, wake, [this] {
        ++tells;
        return true;
      });
      done = true;
    });
  }
  // Stores a state as the main thread does: the store, then the wake.
  void Store(std::uint32_t state) {
    test.fileState = state;
    wake.Signal();
  }
  ~RunningFollow() {
    if (!done) Store(FS_EXIT);
    thread.join();
  }
};

TEST_F(FollowTest, RowsWrittenWhileFollowedArriveWithAndWithoutInotify) {
  for (const bool inotify : {true, false}) {
    SCOPED_TRACE(inotify ? "inotify" : "polling");
    plot->ClearBuff();
    fileState = FS_FOLLOW;
    Follow("1 10\n", {}, inotify);
    EXPECT_EQ(follower->Watched(), inotify);
    RunningFollow run(*this);
    ASSERT_TRUE(testwait::WaitUntil([&] { return plot->RowCount.load() == 1; }));
    for (int row = 2; row <= 5; ++row) {
      Append(path, std::to_string(row) + " " + std::to_string(10 * row) + "\n");
      ASSERT_TRUE(testwait::WaitUntil([&] { return plot->RowCount.load() == row; }));
    }
    EXPECT_TRUE(testwait::WaitUntil([&] { return run.tells.load() > 0; }))
        << "the rows appended are told";
    EXPECT_EQ(Column(0), (std::vector<double>{1, 2, 3, 4, 5}));
  }
}

// The wait on an idle file lasts up to a second; a stop must not wait for it, and what is
// written while the follow is stopped is there when it goes on.
TEST_F(FollowTest, AStopEndsTheWaitAtOnceAndTheFollowGoesOnWhereItStopped) {
  Follow("1 10\n2 2");
  {
    RunningFollow run(*this);
    ASSERT_TRUE(testwait::WaitUntil([&] { return plot->RowCount.load() == 1; }));
    const auto before = Clock::now();
    run.Store(FS_ABORT);
    ASSERT_TRUE(testwait::WaitUntil([&] { return run.done.load(); }));
    EXPECT_LT(Clock::now() - before, 300ms);
    EXPECT_EQ(run.end, FollowEnd::Stopped);
  }
  Append(path, "0\n3 30\n");
  fileState = FS_FOLLOW;
  RunningFollow run(*this);
  ASSERT_TRUE(testwait::WaitUntil([&] { return plot->RowCount.load() == 3; }));
  EXPECT_EQ(Columns(), (std::vector<std::vector<double>>{{1, 2, 3}, {10, 20, 30}}));
}

TEST_F(FollowTest, AReplacedFileEndsTheRunningFollow) {
  Follow("1 10\n");
  RunningFollow run(*this);
  ASSERT_TRUE(testwait::WaitUntil([&] { return plot->RowCount.load() == 1; }));
  std::filesystem::rename(path, path + ".1");
  SaveDir::Write(path, "5 50\n");
  ASSERT_TRUE(testwait::WaitUntil([&] { return run.done.load(); }));
  EXPECT_EQ(run.end, FollowEnd::Replaced);
}

}  // namespace
