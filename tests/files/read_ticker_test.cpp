// The running read as the main thread follows it: what a read that begins notes, and the
// interim views that are refused once it has ended.
#include "files/read_ticker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "files/read_progress.h"

namespace {

TEST(ReadTickerTest, ARunningReadIsNamedAndSizedAndTakesInterimViewsOnlyUntilItEnds) {
  const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "ticked.dat";
  {
    std::FILE* out = std::fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs("1 2\n3 4\n5 6\n", out);
    std::fclose(out);
  }
  std::FILE* file = std::fopen(path.c_str(), "r");
  ASSERT_NE(file, nullptr);

  SetBytesRead(99);  // left by an earlier read
  BeginReadProgress(file);
  const RunningRead read = QueryRunningRead();
  EXPECT_TRUE(read.running);
  EXPECT_EQ(read.name, "ticked.dat");
  EXPECT_EQ(read.size, 12u);
  EXPECT_EQ(read.bytes, 0u);
  AddBytesRead(4);
  EXPECT_EQ(QueryRunningRead().bytes, 4u);

  int published = 0;
  const auto publish = [&] { ++published; };
  EXPECT_TRUE(PublishWhileReading(read.serial, publish));
  EXPECT_FALSE(PublishWhileReading(read.serial - 1, publish)) << "an earlier read's view";
  EndReadProgress();
  EXPECT_FALSE(QueryRunningRead().running);
  EXPECT_FALSE(PublishWhileReading(read.serial, publish)) << "a view after the read's own";
  EXPECT_EQ(published, 1);

  // The next read is told from this one.
  std::rewind(file);
  BeginReadProgress(file);
  EXPECT_EQ(QueryRunningRead().serial, read.serial + 1);
  EXPECT_FALSE(PublishWhileReading(read.serial, publish));
  EndReadProgress();
  EXPECT_EQ(published, 1);
  std::fclose(file);
  std::filesystem::remove(path);
}

}  // namespace
