// How far a read has come: the title it makes, and the byte counter that each reader moves
// as it goes.
#include "files/read_progress.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "files/binary_reader.h"
#include "files/parallel_text_read.h"
#include "files/text_reader.h"
#include "tests/files/file_test.h"
#include "tests/wait_until.h"

namespace {

TEST(ProgressTitleTest, SaysThePercentageOfARegularFileAndTheRowsOfAPipe) {
  struct Case {
    std::uint64_t bytes, size;
    std::int64_t rows;
    const char* title;
  };
  const Case cases[] = {
      {0, 1000, 0, "Tracely - reading data.dat 0 %"},
      {429, 1000, 7, "Tracely - reading data.dat 42 %"},  // cut down, not rounded
      {999, 1000, 7, "Tracely - reading data.dat 99 %"},
      {1000, 1000, 7, "Tracely - reading data.dat 100 %"},
      {1500, 1000, 7, "Tracely - reading data.dat 100 %"},  // the file grew while read
      {std::uint64_t{1} << 62, std::uint64_t{1} << 63, 0, "Tracely - reading data.dat 50 %"},
      {5000, 0, 120000, "Tracely - reading data.dat 120000 rows"},
      {0, 0, 0, "Tracely - reading data.dat 0 rows"},
      {10, 0, 1, "Tracely - reading data.dat 1 row"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(ProgressTitle("data.dat", c.bytes, c.size, c.rows), c.title);
  }
}

// A few thousand lines of three values: more than one chunk and, in small pieces, many.
std::string ManyLines() {
  std::string text;
  for (int i = 0; i < 20000; ++i)
    text += std::to_string(i) + " " + std::to_string(i % 97) + " 0.5\n";
  return text;
}

struct ReadProgressTest : FileTest {};

TEST_F(ReadProgressTest, EachReaderCountsEveryByteItTakes) {
  const std::string text = ManyLines();
  const struct {
    const char* name;
    std::int32_t (*read)(const FileOp&);
  } readers[] = {
      {"text, one stream", [](const FileOp& op) { return ReadTextFile(op); }},
      {"text, in pieces", [](const FileOp& op) { return ReadTextFileInPieces(op, 4096); }},
  };
  for (const auto& reader : readers) {
    SCOPED_TRACE(reader.name);
    plot = std::make_unique<PlotManager>();
    OpenWith(text);
    SetBytesRead(12345);  // as a read before this one left it
    SetBytesRead(0);
    EXPECT_EQ(reader.read(Op()), 1);
    EXPECT_EQ(BytesRead(), text.size());
  }
  // Binary: whole records only, a part record at the end is not taken.
  plot = std::make_unique<PlotManager>();
  std::string records(3 * 4 * 30000 + 5, '\0');
  OpenWith(records);
  SetBytesRead(0);
  EXPECT_EQ(ReadBinaryFile(Op(), {3, 0, BT_FLOAT}), 1);
  EXPECT_EQ(BytesRead(), records.size() - 5);
}

// The count grows while the read still waits for more, not only when it ends.
TEST_F(ReadProgressTest, TheCountMovesWhileAReadFromAPipeWaitsForMore) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  file = fdopen(ends[0], "r");
  ASSERT_NE(file, nullptr);
  SetBytesRead(0);
  std::int32_t result = -1;
  std::thread reader([&] { result = ReadTextFile(Op()); });
  const std::string first = ManyLines();
  ASSERT_EQ(write(ends[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
  // The stream is read a 64 KiB chunk at a time: the first ones are counted while the
  // pipe stays open and the read waits for the rest of its last chunk.
  EXPECT_TRUE(testwait::WaitUntil([&] { return BytesRead() >= 64 * 1024; }));
  EXPECT_LT(BytesRead(), first.size());
  const std::string last = "7 8 9\n";
  ASSERT_EQ(write(ends[1], last.data(), last.size()), static_cast<ssize_t>(last.size()));
  close(ends[1]);
  reader.join();
  EXPECT_EQ(result, 1);
  EXPECT_EQ(BytesRead(), first.size() + last.size());
  EXPECT_EQ(plot->RowCount.load(), 20001);
}

TEST_F(ReadProgressTest, TheNameIsTheBaseNameAndTheSizeWhatIsLeftOfARegularFile) {
  const std::filesystem::path dir = testing::TempDir();
  const std::filesystem::path path = dir / "progress name.dat";
  {
    std::FILE* out = std::fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs("1 2\n3 4\n", out);
    std::fclose(out);
  }
  file = std::fopen(path.c_str(), "r");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(FileBaseName(file), "progress name.dat");
  EXPECT_EQ(SizeToRead(file), 8u);
  ASSERT_EQ(std::fseek(file, 3, SEEK_SET), 0);
  EXPECT_EQ(SizeToRead(file), 5u);
  std::filesystem::remove(path);
  EXPECT_EQ(FileBaseName(file), "progress name.dat");  // still read after it went
  CloseFile();

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  file = fdopen(ends[0], "r");
  EXPECT_EQ(SizeToRead(file), 0u);
  close(ends[1]);
}

}  // namespace
