/*
 * Holds the read of a text file in pieces to the result of the one-thread read. A text is opened
 * once, read by ReadTextFile for the reference, then reread by ReadTextFileInPieces at several
 * piece sizes, each time into a new PlotManager; the stored values, counts, range, messages and
 * names must all be equal. Tests built this way therefore state no expected numbers of their own.
 * The last two tests differ: they read a large file on disk while a second thread truncates it or
 * aborts the read once the first rows have appeared.
 */
#include "files/parallel_text_read.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <random>
#include <thread>

#include "files/text_reader.h"
#include "tests/files/file_test.h"
#include "tests/wait_until.h"

namespace {

// Everything a read leaves behind, values by their bits: X's as a double's, the other
// columns' as a float's.
struct Outcome {
  std::int32_t result = 0;
  // Bits are compared because NaN is unequal to itself: a file with "nan" in it could otherwise
  // never match its own second read. Bits also tell -0 from 0.
  std::vector<std::vector<std::uint64_t>> columns;
  std::int32_t columnCount = 0;
  std::int32_t rowCount = 0;
  // In the order MinX, MinY, MaxX, MaxY; the X ends are 64-bit patterns, the Y ends 32-bit ones.
  std::array<std::uint64_t, 4> range{};
  std::vector<ShownMessage> messages;
  std::vector<std::string> names;  // of every slot
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

// GoogleTest finds this function by its name and argument type and prints both outcomes with it
// when they differ. The range and the message texts are not printed, so outcomes that differ only
// there look alike in the output.
void PrintTo(const Outcome& o, std::ostream* os) {
  *os << "result " << o.result << ", " << o.columnCount << " columns, " << o.rowCount << " rows, "
      << o.messages.size() << " messages, names:";
  for (const std::string& name : o.names)
    if (!name.empty()) *os << " '" << name << "'";
  *os << ", stored:";
  for (const auto& column : o.columns) {
    *os << " [";
    // Shows the first 12 values of a column, then its full length. The column at index 0 is
    // recognised by its address, since its entries hold a double's bits; the others hold a float's
    // bits in the low half, so the narrowing loses nothing.
    for (std::size_t i = 0; i < column.size() && i < 12; ++i)
      if (&column == &o.columns[0])
        *os << std::bit_cast<double>(column[i]) << " ";
      else
        *os << std::bit_cast<float>(static_cast<std::uint32_t>(column[i])) << " ";
    *os << (column.size() > 12 ? "... " : "") << column.size() << "]";
  }
}

using Prepare = std::function<void(PlotManager&)>;

struct DifferentialTest : FileTest {
  // Reads the open file into a fresh data set made ready by prepare.
  Outcome ReadWith(const std::function<std::int32_t(const FileOp&)>& read, const Prepare& prepare) {
    // The new store comes first, so that no value of the read before remains. Rewinding brings the
    // stream back from where that read left it, and the capture is cleared after prepare so that
    // only messages of this read are compared.
    plot = std::make_unique<PlotManager>();
    if (prepare) prepare(*plot);
    std::rewind(file);
    capture.Clear();
    Outcome o;
    o.result = read(Op());
    // Stops at the first slot without a column, so the number of entries in columns is itself part
    // of the comparison.
    for (int c = 0; c < kColumnSlots && HasColumn(c); ++c) {
      o.columns.emplace_back();
      for (double v : Column(c))
        o.columns.back().push_back(c == 0 ? std::bit_cast<std::uint64_t>(v)
                                          : std::bit_cast<std::uint32_t>(static_cast<float>(v)));
    }
    o.columnCount = plot->ColumnCount;
    o.rowCount = plot->RowCount;
    AxisLimits range;
    plot->GetRange(range);
    o.range = {std::bit_cast<std::uint64_t>(range.MinX), std::bit_cast<std::uint32_t>(range.MinY),
               std::bit_cast<std::uint64_t>(range.MaxX), std::bit_cast<std::uint32_t>(range.MaxY)};
    o.messages = Messages();
    o.names = ColumnNamesOf(kColumnSlots);
    return o;
  }

  // The read in pieces of each size against the one-thread read of the same file.
  void ExpectSameBothWays(std::string_view text, const std::vector<std::size_t>& pieceSizes,
                          const Prepare& prepare = {}, std::int32_t firstRow = 0) {
    // The file is opened once for the whole series, while prepare runs anew for every read,
    // because each one gets its own store.
    OpenWith(text);
    const Outcome expected =
        ReadWith([&](const FileOp& op) { return ReadTextFile(op, firstRow); }, prepare);
    for (std::size_t size : pieceSizes) {
      SCOPED_TRACE("pieces of " + std::to_string(size));
      EXPECT_EQ(ReadWith([&](const FileOp& op) { return ReadTextFileInPieces(op, size, firstRow); },
                         prepare),
                expected);
    }
  }
};

// Size 1 asks for a cut at every byte, which parts a CR from its LF and a sign from its digits. At
// 64 a short text such as "1 2\n3 4", 7 bytes long, fits in one piece.
const std::vector<std::size_t> kTinyPieces = {1, 2, 3, 4, 5, 7, 11, 64};

std::string Repeat(std::string_view piece, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

TEST_F(DifferentialTest, AwkwardFilesReadTheSameInPieces) {
  struct Case {
    const char* name;
    std::string text;
  };
  // Kept apart from the literals because a hex escape takes in every hex digit that follows:
  // "\x1a5" would be one escape, not Ctrl-Z and a 5.
  const std::string z = "\x1a";
  // The text with NUL characters is built with its length, 13, as a plain literal would end at the
  // first NUL.
  const Case cases[] = {
      {"CR LF line ends", "1\t2\r\n3\t4\r\n\r\n5 6\r\n"},
      {"headings and comments before the first data row", "X Y\n# c\n\n \t \nTime 2\n1 2\n3 4\n"},
      {"a first data row in a later piece",
       std::string(40, ' ') + "\nabc def ghi\n" + "7 8 9\n1 2\n"},
      {"Ctrl-Z ends the data", "1 2\n3 4" + z + "5 6\n7 8\n"},
      {"Ctrl-Z at a line start", "1 2\n" + z + "5 6\n"},
      {"Ctrl-Z after a line end", "1 2\n3 4\n" + z},
      {"Ctrl-Z inside a line", "1 2" + z + " 3\n4 5\n"},
      {"Ctrl-Z in a heading", "ab" + z + "c\n1 2\n"},
      {"two Ctrl-Z", "1\n" + z + "2\n" + z + "3\n"},
      {"last line without a line end", "1 2\n3 4"},
      {"unequal rows", "1 2 3\n4 5\n6 7 8\n9\n\n10 11 12 13\n"},
      {"number forms", "12abc 2.5e3x -.5 +7 1e 1e+ 1.5.3 5.\nnan -Inf INFINITY +nan\n0x10 5\n"},
      {"words end rows", "1 2 abc 3\n1 2 # note 3\n- 1\n+-2\n1 infx 3\n"},
      {"vertical tab, form feed and NUL", std::string("1\v2\f3\n\0\0 1\n2\n", 13)},
      {"the writer's format", "\n\t1.000000\t3.000000\n\t2.000000\t4.000000"},
      {"only line ends", "\n\n\n\n"},
      {"empty", ""},
      {"exponent rounding", "3.4028235e38 1e39 -1e-50 1e-45 0.1\n"},
      {"time stamps in X",
       "1703400000.001 1703400000.001\n1703400000.0000002 1\n-1e-320 2\n1.2345678901234567 3\n"
       "1703400000.1234567890123 4\n1e400 5\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSameBothWays(c.text, kTinyPieces);
  }
}

// Names, and CSV files, whose heading lines lie in pieces before the first data row's.
TEST_F(DifferentialTest, CsvFilesAndNamesReadTheSameInPieces) {
  struct Case {
    const char* name;
    TextFormat format;
    std::string text;
  };
  // With 300 line ends after the 11-byte heading, the first row starts at offset 311, several
  // pieces later even at size 64. The byte order mark is a literal of its own, since the "a" after
  // it would be taken as another hex digit.
  const Case cases[] = {
      {"names after comments", TextFormat::Whitespace, "# made today\n\n# x y\n \n1 2\n3 4\n"},
      {"names far before the row", TextFormat::Whitespace,
       "time\tvolts\n" + std::string(300, '\n') + "1\t2\n"},
      {"names that do not match", TextFormat::Whitespace, "a b c\n1 2\n"},
      {"csv with a header", TextFormat::Csv, "t,v\r\n1,2\r\n3,\r\n,4\r\n"},
      {"csv with semicolons", TextFormat::Csv, "title\nt;v\n1,5;2\n3;4,5\n"},
      {"csv text in several pieces", TextFormat::Csv, "1,a\n2,3\nb,4\n5,c,d\n"},
      {"csv quotes", TextFormat::Csv, "\"a,b\",c\n\"1\",\"x\n2,\"3\"\n"},
      {"csv without a last line end", TextFormat::Csv, "a,b\n1,2"},
      {"csv lines longer than a read", TextFormat::Csv,
       "a," + std::string(70000, 'b') + "\n1," + std::string(70000, ' ') + "2\n3,4\n"},
      {"csv Ctrl-Z", TextFormat::Csv, "1,2\n3\x1a,4\n5,6\n"},
      {"csv byte order mark", TextFormat::Csv,
       "\xEF\xBB\xBF"
       "a;b\n1;2\n"},
      {"a byte order mark alone", TextFormat::Csv, "\xEF\xBB\xBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    format = c.format;
    ExpectSameBothWays(c.text, kTinyPieces);
  }
}

// Random CSV files of the characters that matter, in many cuts.
TEST_F(DifferentialTest, RandomCsvFilesReadTheSameInPieces) {
  // A character listed more often is drawn more often: 4 of the 29 are line feeds, so lines stay
  // short and many cuts fall near a line end.
  const std::string alphabet = "0123456789.,,,;\"\"e-  \t\r\n\n\n\nx#";
  // The seed is fixed, so each run makes the same texts and a failure can be repeated.
  std::mt19937 random(20261225);
  format = TextFormat::Csv;
  for (int i = 0; i < 300; ++i) {
    std::string text(random() % 200, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    SCOPED_TRACE(text);
    ExpectSameBothWays(text, {1, 3, 8, 29});
    // Ends at the first text that fails; the trace above has already put that text into the
    // report.
    if (HasFailure()) break;
  }
}

// Tokens and lines longer than a piece and than the reader's own chunks.
TEST_F(DifferentialTest, LongTokensAndLinesReadTheSameInPieces) {
  constexpr std::size_t kRead = 64 * 1024;
  // The leading zeros make a token of more than 64 KiB whose value is still 1.5.
  const std::string longNumber = std::string(kRead + 100, '0') + "1.5 4\n7 8\n";
  const std::string longHeading = std::string(kRead + 100, 'x') + " 9\n1 2\n";
  const std::string longLine = "1 2" + std::string(2 * kRead, ' ') + "3\n4 5 6\n";
  // The zeros fill offsets 0 to 65533, so "1" and "e" are the last two bytes of the first 64 KiB
  // and "5" is the first byte after them: the exponent is cut in two.
  const std::string cutExponent = std::string(kRead - 2, '0') + "1e5 7\n8 9\n";
  for (const std::string* text : {&longNumber, &longHeading, &longLine, &cutExponent})
    ExpectSameBothWays(*text, {97, 4096, kRead - 1, kRead + 1, 1 << 20});
}

// Numbers at the length limit and past it: the one past ends the read with "Out of
// Buffer Space" after the rows before it.
TEST_F(DifferentialTest, TheTokenLimitHoldsInPieces) {
  constexpr std::size_t kLimit = 16 * 1024 * 1024;
  for (std::size_t length : {kLimit, kLimit + 1}) {
    SCOPED_TRACE(length);
    // Both piece sizes are far smaller than the number, which spans about 256 pieces of 64 KiB or
    // 4 pieces of 4 MiB, so its length has to be counted across pieces.
    ExpectSameBothWays("1 2\n" + std::string(length, '1') + " 5\n6 7\n", {1 << 16, 1 << 22});
  }
}

TEST_F(DifferentialTest, TheStoresLimitsHoldInPieces) {
  std::string rows;
  for (int i = 0; i < 5000; ++i) rows += std::to_string(i) + " " + std::to_string(-i) + "\n";
  const Prepare twoColumns = [](PlotManager& plot) {
    for (int row = 0; row < 2; ++row)
      for (int column = 0; column < 2; ++column) plot.AddValue(row, column, float(row + column));
  };
  // Fills columns 0 to 97. Two of the hundred slots are left for a file with three columns.
  const Prepare ninetyEight = [](PlotManager& plot) {
    for (int column = 0; column < 98; ++column) plot.AddValue(0, column, 1.0f);
  };
  const Prepare fourBlocks = [](PlotManager& plot) { SetStoreBudget(plot.store, 4 * kBlockCost); };
  {
    SCOPED_TRACE("Import starts at the column count");
    ExpectSameBothWays("7 8\n9 10 11\n", kTinyPieces, twoColumns);
  }
  {
    SCOPED_TRACE("the hundredth slot is the last");
    ExpectSameBothWays("1 2 3\n4 5 6\n", kTinyPieces, ninetyEight);
  }
  {
    SCOPED_TRACE("a full store keeps the values before the refused one");
    ExpectSameBothWays(rows, {7, 1000, 1 << 20}, fourBlocks);
    // The second row has a third value, so another column is in use by the time the store fills
    // up.
    ExpectSameBothWays("1 2\n3 4 5\n" + rows, {7, 1000}, fourBlocks);
  }
  {
    SCOPED_TRACE("a row past the highest");
    // Rows "1 2" and "3 4" go to kMaxRows - 2 and kMaxRows - 1; the first "5 6" would be row
    // kMaxRows. The 3000 repeats give later pieces rows that must not be stored either.
    ExpectSameBothWays("1 2\n3 4\n" + Repeat("5 6\n", 3000), {5, 1000}, {}, kMaxRows - 2);
  }
}

// Random files of the characters that matter, in many cuts.
TEST_F(DifferentialTest, RandomFilesReadTheSameInPieces) {
  const std::string alphabet = "0123456789..ee+-    \t\r\n\n\n\nx,\v";
  std::mt19937 random(20261224);
  for (int i = 0; i < 300; ++i) {
    std::string text(random() % 200, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    if (random() % 8 == 0)
      text[random() % (text.size() + 1) % std::max<std::size_t>(text.size(), 1)] = 0x1a;
    SCOPED_TRACE(text);
    ExpectSameBothWays(text, {1, 3, 8, 29});
    if (HasFailure()) break;
  }
}

// Fills a file on disk with n rows of "1.5 2.5".
std::string WriteRows(int n) {
  // mkstemp writes the final name over the X's in this array, which is why the array is returned.
  // The caller removes the file.
  char path[] = "/tmp/tracely-pieces-XXXXXX";
  const int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  const std::string rows = Repeat("1.5 2.5\n", 4096);
  // Writes whole blocks of 4096 rows, so n is rounded down to a multiple of 4096; the 1 << 19 rows
  // used below are exactly 128 blocks.
  for (int i = 0; i < n / 4096; ++i)
    EXPECT_EQ(write(fd, rows.data(), rows.size()), ssize_t(rows.size()));
  close(fd);
  return path;
}

// A file cut short by another program while it is read ends the read where its data ends:
// no crash, result 1, whole values only from what was there.
TEST_F(DifferentialTest, AFileTruncatedDuringTheReadEndsIt) {
  constexpr int kRows = 1 << 19;
  const std::string path = WriteRows(kRows);
  CloseFile();
  file = std::fopen(path.c_str(), "r");
  ASSERT_NE(file, nullptr);
  // Waits for the first stored row, so that the cut comes after the read has begun.
  std::thread cutter([&] {
    testwait::WaitUntil([&] { return plot->RowCount.load() != 0; }, testwait::kWaitLimit,
                        [] { std::this_thread::yield(); });
    // A row takes 8 bytes, so this leaves the first quarter of the file: 1048576 bytes, or 131072
    // rows.
    EXPECT_EQ(truncate(path.c_str(), kRows * 8 / 4), 0);
  });
  const std::int32_t result = ReadTextFileInPieces(Op(), 64);
  // Joined before any further ASSERT, because an early return with the thread still joinable would
  // end the whole test program.
  cutter.join();
  unlink(path.c_str());
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(Messages().empty());
  const std::vector<double> xs = Column(0);
  ASSERT_FALSE(xs.empty());
  // Fewer rows than were written shows that the cut took effect before the read had finished.
  EXPECT_LT(xs.size(), std::size_t{kRows});
  // The last value is left out of the check; those before it must be whole. 1.5 is exact in both
  // float and double, so plain equality holds.
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) ASSERT_EQ(xs[i], 1.5f) << i;
}

// An abort during a read in pieces: the read answers 0 soon, keeps whole rows, and no
// pool thread goes on with the read's pieces after it returns (the sanitizers would see it).
TEST_F(DifferentialTest, AnAbortStopsAReadInPieces) {
  constexpr int kRows = 1 << 19;
  const std::string path = WriteRows(kRows);
  CloseFile();
  file = std::fopen(path.c_str(), "r");
  ASSERT_NE(file, nullptr);
  std::thread aborter([&] {
    testwait::WaitUntil([&] { return plot->RowCount.load() != 0; }, testwait::kWaitLimit,
                        [] { std::this_thread::yield(); });
    // Set only after a row has been stored, so the read is stopped midway and the test can ask for
    // some rows but not all.
    fileState = FS_ABORT;
  });
  const std::int32_t result = ReadTextFileInPieces(Op(), 64);
  aborter.join();
  unlink(path.c_str());
  EXPECT_EQ(result, 0);
  EXPECT_GT(plot->RowCount, 0);
  EXPECT_LT(plot->RowCount, kRows);
  // Both columns must be as long as the row count: an abort may not leave a row with its X stored
  // and its Y missing.
  EXPECT_EQ(Column(0).size(), std::size_t(plot->RowCount.load()));
  EXPECT_EQ(Column(1).size(), Column(0).size());
}

}  // namespace
