/*
 * Feeds text to ReadTextFile and checks what reaches plot: the stored columns, ColumnCount,
 * RowCount and the messages shown. The answer is 1 even when space runs out, since the rows read
 * so far are kept and a message tells the rest; it is 0 when fileState asks for a stop. Looping
 * tests reuse one fixture, so they clear plot before each text. Column 0 is X and holds doubles,
 * while the other columns are checked against floats.
 */
#include "files/text_reader.h"

#include <unistd.h>

#include <chrono>
#include <limits>
#include <thread>

#include "files/file_message.h"
#include "tests/files/file_test.h"
#include "tests/wait_until.h"

namespace {

using Columns = std::vector<std::vector<double>>;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Values are appended per column, so columns may differ in length and a value's index need not be
// its row. columnCount can be smaller than columns.size(): after "1 2" and "3 4 5" it is 2, though
// a third column holds the 5.
struct TextCase {
  const char* name;
  std::string text;
  Columns columns;
  int columnCount;
  int rowCount;
};

std::string Repeat(std::string_view piece, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

std::vector<TextCase> TextCases() {
  // Each piece has 16 characters, so twelve of them pass 131. A row split there would make
  // RowCount 3 instead of 2.
  const std::string exponents = Repeat("-1.23456789e+02 ", 12);  // 192 characters
  Columns twelve(12, std::vector<double>{-123.456789f});
  twelve[0] = {-1.23456789e+02, 7};  // X, as a double
  std::string manyRows;              // more values than the reader gathers before it stores them
  Columns many(3);
  for (int i = 0; i < 9000; ++i) {
    manyRows += std::to_string(i) + " " + std::to_string(-i) + "\n";
    many[0].push_back(static_cast<float>(i));
    many[1].push_back(static_cast<float>(-i));
  }
  // The 3 becomes the first value of the third column, not its 9001st, and ColumnCount stays at 2.
  manyRows += "1 2 3\n";
  many[0].push_back(1);
  many[1].push_back(2);
  many[2].push_back(3);
  // A word after a number ends the row but keeps what came before it; a line that starts with a
  // word stores nothing. The Ctrl-Z text is joined from two literals because "\x1a5" would be read
  // as one longer hexadecimal escape. The NUL text gives its length, 7, because the string would
  // otherwise end at the first NUL.
  return {
      {"heading", "X Y\n1 2\n3 4\n", {{1, 3}, {2, 4}}, 2, 2},
      {"commas stay in the token", "1,2,3\n", {{1}}, 1, 1},
      {"a word ends the row", "1 2 abc 3\n", {{1}, {2}}, 2, 1},
      {"a comment ends the row", "1 2 # note 3\n", {{1}, {2}}, 2, 1},
      {"tabs and CR LF", " \t5\r\n", {{5}}, 1, 1},
      {"CR LF rows", "1\t2\r\n3\t4\r\n", {{1, 3}, {2, 4}}, 2, 2},
      {"unequal rows are appended, not placed",
       "1 2 3\n4 5\n6 7 8\n",
       {{1, 4, 6}, {2, 5, 7}, {3, 8}},
       3,
       3},
      {"a longer later row goes past ColumnCount", "1 2\n3 4 5\n", {{1, 3}, {2, 4}, {5}}, 2, 2},
      {"longest number-forming prefix",
       "12abc 2.5e3x -.5 +7 1e 1e+ 1.5.3 5.\n",
       {{12}, {2500}, {-0.5f}, {7}, {1}, {1}, {1.5f}, {5}},
       8,
       1},
      {"no hexadecimal forms", "0x10 5\n", {{0}, {5}}, 2, 1},
      {"inf and nan as whole tokens",
       "nan -Inf INFINITY +nan\n",
       {{kNaN}, {-kInf}, {kInf}, {kNaN}},
       4,
       1},
      {"words that begin like nan or inf are headings",
       "Nanoseconds Information\n1 2\n",
       {{1}, {2}},
       2,
       1},
      {"inf with a tail is no number", "1 infx 3\n", {{1}}, 1, 1},
      {"a sign alone is no number", "- 1\n+-2\n3\n", {{3}}, 1, 1},
      {"vertical tab and form feed separate", "1\v2\f3\n", {{1}, {2}, {3}}, 3, 1},
      {"last line without a line end", "1 2\n3 4", {{1, 3}, {2, 4}}, 2, 2},
      {"Ctrl-Z ends the data", std::string("1 2\n3 4\x1a") + "5 6\n", {{1, 3}, {2, 4}}, 2, 2},
      {"Ctrl-Z inside a line", std::string("1 2\x1a 3\n"), {{1}, {2}}, 2, 1},
      {"the writer's format",
       "\n\t1.000000\t3.000000\n\t2.000000\t4.000000",
       {{1, 2}, {3, 4}},
       2,
       2},
      {"a row longer than 131 characters stays one row", exponents + "\n7\n", twelve, 12, 2},
      {"rows past one batch, then a wider row", manyRows, many, 2, 9001},
      {"empty file", "", {}, 0, 0},
      {"no data lines", "# nothing\n\n  \n", {}, 0, 0},
      {"NUL bytes are not white space", std::string("\0\0 1\n2\n", 7), {{2}}, 1, 1},
      {"exponent rounding",
       "3.4028235e38 1e39 -1e-50 1e-45 0.1\n",
       {{3.4028235e38}, {kInf}, {-0.0f}, {1e-45f}, {0.1f}},
       5,
       1},
      {"X keeps every digit, the other columns are floats",
       "1703400000.125 1703400000.125\n1703400000.001 0.1\n-0.1 1e-320 x\n",
       {{1703400000.125, 1703400000.001, -0.1}, {1703400000.125f, 0.1f, 0.0f}},
       2,
       3},
      {"an X longer than a read keeps every digit",
       std::string(70000, '0') + "1703400000.0001 4\n",
       {{1703400000.0001}, {4}},
       2,
       1},
  };
}

struct TextReaderTest : FileTest {};

TEST_F(TextReaderTest, ReadsTheTextFormat) {
  for (const TextCase& c : TextCases()) {
    SCOPED_TRACE(c.name);
    // A read adds its columns after those already there, so without this the next case would start
    // at a later column.
    plot->ClearBuff();
    OpenWith(c.text);
    EXPECT_EQ(ReadTextFile(Op()), 1);
    const Columns columns = StoredColumns();
    EXPECT_TRUE(SameValues(columns, c.columns)) << Show(columns);
    EXPECT_EQ(plot->ColumnCount, c.columnCount);
    EXPECT_EQ(plot->RowCount, c.rowCount);
    EXPECT_TRUE(Messages().empty());
  }
}

TEST_F(TextReaderTest, TheSampleFileHasAHeadingAndFiveSmoothColumns) {
  CloseFile();
  file = std::fopen(TRACELY_SAMPLE_FILE, "r");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ReadTextFile(Op()), 1);
  EXPECT_EQ(plot->ColumnCount, 5);
  EXPECT_EQ(plot->RowCount, 400);
  AxisLimits range;
  plot->GetRange(range);
  EXPECT_EQ(range.MinX, 0.0f);
  // Compared as a double: 19.95 has no exact float, so an X that had passed through a float would
  // fail here.
  EXPECT_EQ(range.MaxX, 19.95);
  EXPECT_LT(range.MinY, -0.9f);
  EXPECT_GT(range.MaxY, 0.9f);
}

TEST_F(TextReaderTest, ImportAddsColumnsAtTheColumnBase) {
  OpenWith("1 2\n3 4\n");
  ASSERT_EQ(ReadTextFile(Op()), 1);
  // The second file starts at column 2, the count the first one left. It has one row, so RowCount
  // keeps the larger 2.
  OpenWith("7 8\n");
  ASSERT_EQ(ReadTextFile(Op()), 1);
  EXPECT_TRUE(SameValues(StoredColumns(), {{1, 3}, {2, 4}, {7}, {8}})) << Show(StoredColumns());
  EXPECT_EQ(plot->ColumnCount, 4);
  EXPECT_EQ(plot->RowCount, 2);
}

TEST_F(TextReaderTest, TheHundredthSlotIsTheLast) {
  OpenWith(Repeat("1 ", 98) + "\n");
  ASSERT_EQ(ReadTextFile(Op()), 1);
  ASSERT_EQ(plot->ColumnCount, 98);
  // Slots 0 to 97 are taken, so this row needs 98, 99 and 100. The third value finds no slot,
  // which ends the read: 1 and 2 stay, and the second line is not stored.
  OpenWith("1 2 3\n4 5 6\n");
  EXPECT_EQ(ReadTextFile(Op()), 1);
  EXPECT_EQ(Column(98), std::vector<double>{1});
  EXPECT_EQ(Column(99), std::vector<double>{2});
  EXPECT_EQ(plot->ColumnCount, 100);
  EXPECT_EQ(Messages(), (std::vector<ShownMessage>{{"Reading Data", "Out of Buffer Space"}}));
}

TEST_F(TextReaderTest, LinesOfAnyLengthAreReadWhole) {
  // Long lines, tokens across the reader's chunks, and a token longer than a chunk.
  std::string text = std::string(300000, 'x') + " 9\n";  // a heading of 300 kB
  text += "1 2" + std::string(200000, ' ') + "3\n";      // a data line of 200 kB
  // A line is 17 bytes, and 64 KiB is 3855 lines and one byte, so each further read of that size
  // cuts the line one byte later.
  for (int i = 0; i < 30000; ++i) text += "123.456 -7.25e-3\n";
  text += std::string(100000, '0') + "1.5 4\n";  // one number of 100 kB
  // NUL is not white space, so this run is a single token that is no number, and its line adds no
  // row. The rows are 1 + 30000 + 1 + 1 = 30003, with the 5 at index 30002.
  text += std::string(200000, '\0') + "\n5\n";
  OpenWith(text);
  EXPECT_EQ(ReadTextFile(Op()), 1);
  const Columns columns = StoredColumns();
  ASSERT_EQ(columns.size(), 3u);
  ASSERT_EQ(columns[0].size(), 30003u);
  EXPECT_EQ(columns[0][0], 1.0f);
  EXPECT_EQ(columns[1][0], 2.0f);
  EXPECT_EQ(columns[2], std::vector<double>{3});
  for (int i = 1; i <= 30000; ++i) {
    ASSERT_EQ(columns[0][i], 123.456) << i;
    ASSERT_EQ(columns[1][i], -7.25e-3f) << i;
  }
  EXPECT_EQ(columns[0][30001], 1.5f);
  EXPECT_EQ(columns[1][30001], 4.0f);
  EXPECT_EQ(columns[0][30002], 5.0f);
  EXPECT_EQ(plot->RowCount, 30003);
}

// A token longer than a read is held until its number is known to end, and its number
// may be as long as the limit and no longer.
TEST_F(TextReaderTest, ANumberLongerThanAReadIsReadWholeUpToTheLimit) {
  // The cases are built around the reader's own sizes and must change with them. In the first,
  // kRead - 2 zeros and "1e" fill one read exactly and the 5 comes with the next; a number taken
  // at the cut would be 1, not 1e5.
  constexpr std::size_t kRead = 64 * 1024, kLimit = 16 * 1024 * 1024;
  struct Case {
    const char* name;
    std::string text;
    Columns columns;
    std::vector<ShownMessage> messages;
  };
  const std::vector<ShownMessage> tooLong = {{"Reading Data", "Out of Buffer Space"}};
  // Sixteen million ones overflow to infinity but are still a number, while one digit more ends
  // the read and leaves only the first row. In the last case the number is over at the first x, so
  // the token's length does not matter and 4 is still the third value.
  const Case cases[] = {
      {"an exponent cut by the end of a read",
       std::string(kRead - 2, '0') + "1e5 7\n",
       {{1e5f}, {7}},
       {}},
      {"a number of the limit's length",
       "1 2\n" + std::string(kLimit, '1') + " 5\n",
       {{1, kInf}, {2, 5}},
       {}},
      {"a number past the limit",
       "1 2\n" + std::string(kLimit + 1, '1') + " 5\n",
       {{1}, {2}},
       tooLong},
      {"a long token whose number ends early",
       "3 9" + std::string(kLimit + kRead, 'x') + " 4\n",
       {{3}, {9}, {4}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plot->ClearBuff();
    // Messages add up, so the one from the case past the limit would otherwise show up in the case
    // after it.
    capture.Clear();
    OpenWith(c.text);
    EXPECT_EQ(ReadTextFile(Op()), 1);
    EXPECT_TRUE(SameValues(StoredColumns(), c.columns)) << Show(StoredColumns());
    EXPECT_EQ(Messages(), c.messages);
  }
}

// A box of a read that was stopped meanwhile is not shown: nobody waits for it, and
// a Quit would wait behind it.
TEST(FileOpMessage, IsShownOnlyWhileNoStopIsAsked) {
  MessageCapture capture;
  for (std::uint32_t state : {FS_READTEXT, FS_ABORT, FS_EXIT}) {
    const std::atomic<std::uint32_t> word{state};
    EXPECT_EQ(ShowFileOpMessage(word, "Reading Data", "Out of Buffer Space"), state == FS_READTEXT);
  }
  EXPECT_EQ(capture.Messages(),
            (std::vector<ShownMessage>{{"Reading Data", "Out of Buffer Space"}}));
}

TEST_F(TextReaderTest, OutOfBufferSpaceKeepsWhatWasRead) {
  // A block holds 1000 values, so two per column take 2000 of the 5000 rows. X blocks have a cost
  // of their own and are counted apart.
  SetStoreBudget(plot->store, 2 * kXBlockCost + 2 * kBlockCost);
  std::string text;
  for (int i = 0; i < 5000; ++i) text += std::to_string(i) + " " + std::to_string(-i) + "\n";
  OpenWith(text);
  EXPECT_EQ(ReadTextFile(Op()), 1);
  EXPECT_EQ(Messages(), (std::vector<ShownMessage>{{"Reading Data", "Out of Buffer Space"}}));
  // Two blocks per column, filled in row order: the first 2000 rows, then the
  // 2001st row's first value was refused.
  const Columns columns = StoredColumns();
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0].size(), 2000u);
  EXPECT_EQ(columns[1].size(), 2000u);
  EXPECT_EQ(columns[1][1999], -1999.0f);
  EXPECT_EQ(plot->RowCount, 2000);
}

// Rows start two below the highest: two rows are stored, the third would pass
// RowCount's range and ends the read as a full store does, in any number of lines.
TEST_F(TextReaderTest, ARowPastTheHighestEndsTheReadAndKeepsTheRest) {
  for (int extraRows : {1, 3000}) {
    SCOPED_TRACE(extraRows);
    plot->ClearBuff();
    capture.Clear();
    OpenWith("1 2\n3 4\n" + Repeat("5 6\n", extraRows));
    // The second argument is the row at which the file starts. Only two values go into each
    // column, yet RowCount becomes kMaxRows because it counts from that start.
    EXPECT_EQ(ReadTextFile(Op(), kMaxRows - 2), 1);
    EXPECT_EQ(Messages(), (std::vector<ShownMessage>{{"Reading Data", "Out of Buffer Space"}}));
    EXPECT_TRUE(SameValues(StoredColumns(), {{1, 3}, {2, 4}})) << Show(StoredColumns());
    EXPECT_EQ(plot->RowCount, kMaxRows);
  }
}

TEST_F(TextReaderTest, AnAbortOrAnExitStopsBeforeTheNextLine) {
  for (std::uint32_t state : {FS_ABORT, FS_EXIT}) {
    plot->ClearBuff();
    OpenWith("1 2\n3 4\n");
    // The stop is already set when the read begins, so not even the first line is stored.
    fileState = state;
    EXPECT_EQ(ReadTextFile(Op()), 0);
    EXPECT_EQ(plot->ColumnCount, 0);
  }
}

// An abort in the middle of a read, through a pipe that the test fills until the
// reader has stored rows: those stay, whole, and the read answers 0.
TEST_F(TextReaderTest, AnAbortDuringAReadKeepsTheRowsAlreadyRead) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  CloseFile();
  file = fdopen(fds[0], "r");
  // The pipe has to be filled from a second thread, because the read blocks this one until data or
  // the end arrives.
  std::thread feeder([&] {
    // 512 lines of 8 characters make 4096 bytes a write.
    const std::string lines = Repeat("1.5 2.5\n", 512);
    bool writeFailed = false;
    testwait::WaitUntil([&] { return writeFailed || plot->RowCount.load() != 0; },
                        std::chrono::seconds(30),
                        [&] { writeFailed = write(fds[1], lines.data(), lines.size()) < 0; });
    // The abort must come before the close: the other way round, the reader could meet the end of
    // the pipe first and answer 1. The close then wakes a reader that is still waiting for data.
    fileState = FS_ABORT;
    close(fds[1]);
  });
  const std::int32_t result = ReadTextFile(Op());
  feeder.join();
  EXPECT_EQ(result, 0);
  EXPECT_GT(plot->RowCount, 0);
  // Both columns must be as long as RowCount, so the abort has left no half row.
  EXPECT_EQ(Column(0).size(), static_cast<std::size_t>(plot->RowCount.load()));
  EXPECT_EQ(Column(1).size(), Column(0).size());
}

}  // namespace
