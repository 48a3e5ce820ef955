// Opening data files for reading: what opens, that nothing waits for a pipe's writer,
// and the worker's wait for a pipe's data.
#include "files/data_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "app/app_state.h"
#include "tests/files/save_dir.h"

namespace {

using namespace std::chrono_literals;

std::string ReadAll(std::FILE* file) {
  std::string text;
  char chunk[256];
  while (std::size_t n = std::fread(chunk, 1, sizeof chunk, file)) text.append(chunk, n);
  return text;
}

struct DataFileTest : testing::Test {
  SaveDir dir;
  std::string fifo = dir / "PIPE.DAT";
  std::atomic<std::uint32_t> fileState{FS_READTEXT};
  void SetUp() override { ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0); }
};

// Only what holds data opens; a folder is refused like a missing file.
TEST_F(DataFileTest, RegularFilesPipesAndDevicesOpenAndNothingElseDoes) {
  SaveDir::Write(dir / "RUN1.DAT", "1 2\n");
  std::filesystem::create_directory(dir / "FOLDER.DAT");
  struct Case {
    std::string path;
    bool opens;
  };
  const Case cases[] = {
      {dir / "RUN1.DAT", true},     {fifo, true}, {"/dev/null", true}, {dir / "FOLDER.DAT", false},
      {dir / "MISSING.DAT", false}, {"/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::FILE* file = OpenForReading(c.path);
    EXPECT_EQ(file != nullptr, c.opens);
    if (file) std::fclose(file);
  }
  std::FILE* file = OpenForReading(dir / "RUN1.DAT");
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(AwaitData(file, fileState));
  EXPECT_EQ(ReadAll(file), "1 2\n");
  std::fclose(file);
}

// The open returns although no writer exists; the wait then ends at an abort or an
// exit, and otherwise only once data has come, which the read then gets whole.
TEST_F(DataFileTest, APipeOpensAtOnceAndIsWaitedForUntilDataOrAStop) {
  for (std::uint32_t stop : {FS_ABORT, FS_EXIT}) {
    std::FILE* file = OpenForReading(fifo);
    ASSERT_NE(file, nullptr);
    fileState = FS_READTEXT;
    std::atomic<bool> ended{false};
    std::thread worker([&] {
      EXPECT_FALSE(AwaitData(file, fileState));
      ended = true;
    });
    fileState = stop;
    worker.join();
    EXPECT_TRUE(ended);
    std::fclose(file);
  }

  fileState = FS_READTEXT;
  std::FILE* file = OpenForReading(fifo);
  ASSERT_NE(file, nullptr);
  std::atomic<bool> gotData{false};
  std::thread worker([&] { gotData = AwaitData(file, fileState); });
  const int writer = open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(write(writer, "3 4\n", 4), 4);
  close(writer);
  worker.join();
  EXPECT_TRUE(gotData);
  EXPECT_EQ(ReadAll(file), "3 4\n");
  std::fclose(file);
}

}  // namespace
