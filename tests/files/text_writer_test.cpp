#include "files/text_writer.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <random>

#include "files/text_reader.h"
#include "tests/files/file_test.h"

namespace {

using Columns = std::vector<std::vector<double>>;

struct TextWriterTest : FileTest {
  void Load(const Columns& columns) {
    for (std::size_t c = 0; c < columns.size(); ++c)
      for (std::size_t r = 0; r < columns[c].size(); ++r)
        plot->AddValue(static_cast<int>(r), static_cast<int>(c), columns[c][r]);
  }
};

TEST_F(TextWriterTest, WritesOneLinePerRowAfterAnEmptyFirstLine) {
  struct Case {
    const char* name;
    Columns columns;
    std::string text;
  };
  const Case cases[] = {
      {"two columns", {{1, 2}, {3, 4}}, "\n\t1.000000\t3.000000\n\t2.000000\t4.000000"},
      {"no column", {}, ""},
      {"one column", {{1.5f, -0.25f, 3}}, "\n\t1.500000\n\t-0.250000\n\t3.000000"},
      {"small values keep six significant digits",
       {{1e-7f, -0.0123f, 0.1f, 0}},
       "\n\t1e-07\n\t-1.23e-02\n\t0.100000\n\t0.000000"},
      {"gaps",
       {{std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()}},
       "\n\tnan\n\t-inf"},
      // X is a double: it keeps these forms where they read back as it, else it is
      // written in full; the other columns stay floats.
      {"time stamps in X",
       {{1703400000.125, 1703400000.0000002, 0.05}, {1703400000.125, 1, 2}},
       "\n\t1703400000.125000\t1703400064.000000\n\t1703400000.0000002\t1.000000"
       "\n\t5e-02\t2.000000"},
      {"an X a float holds but six decimals cut", {{1.2345678f}}, "\n\t1.2345677614212036"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plot->ClearBuff();
    Load(c.columns);
    OpenEmpty();
    EXPECT_EQ(WriteTextFile(Op()), 1);
    EXPECT_EQ(Contents(), c.text);
    EXPECT_TRUE(Messages().empty());
  }
}

TEST_F(TextWriterTest, WritesEveryLoadedColumn) {
  Columns columns;
  for (int c = 0; c < 30; ++c) columns.push_back({static_cast<float>(c), c + 0.5f});
  Load(columns);
  OpenEmpty();
  WriteTextFile(Op());
  const std::string text = Contents();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\t'), 60);
  EXPECT_NE(text.find("\t29.500000"), std::string::npos);
}

// A column shorter than RowCount (a pasted block of fewer rows, a ragged file) used to
// end the file at its last value, so that a save cut every column short.
TEST_F(TextWriterTest, EveryRowIsWrittenAndTheCellsAShortColumnLacksAreGaps) {
  struct Case {
    const char* name;
    Columns columns;
    std::int32_t columnCount;  // a column beyond the loaded ones holds no value at all
    std::string text;
  };
  const Case cases[] = {
      {"a short Y column",
       {{1, 2, 3}, {4, 5}},
       2,
       "\n\t1.000000\t4.000000\n\t2.000000\t5.000000\n\t3.000000\tnan"},
      {"a short X column", {{1}, {4, 5}}, 2, "\n\t1.000000\t4.000000\n\tnan\t5.000000"},
      {"a column of no values", {{1, 2}}, 2, "\n\t1.000000\tnan\n\t2.000000\tnan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plot->ClearBuff();
    Load(c.columns);
    plot->ColumnCount = c.columnCount;
    OpenEmpty();
    EXPECT_EQ(WriteTextFile(Op()), 1);
    EXPECT_EQ(Contents(), c.text);
    EXPECT_TRUE(Messages().empty());
  }
}

// Four pasted rows among fifty: the file keeps all fifty rows of every column, and
// reading it back gives the same columns, the missing cells as gaps.
TEST_F(TextWriterTest, AShortColumnRoundTripsAsGaps) {
  Columns columns(3);
  for (int r = 0; r < 50; ++r) {
    columns[0].push_back(static_cast<float>(r));
    columns[1].push_back(static_cast<float>(r) * 0.5f);
  }
  columns[2] = {7, 8, 9, 10};
  Load(columns);
  OpenEmpty();
  ASSERT_EQ(WriteTextFile(Op()), 1);
  plot->ClearBuff();
  std::rewind(file);
  ASSERT_EQ(ReadTextFile(Op()), 1);
  columns[2].resize(50, std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(SameValues(StoredColumns(), columns)) << Show(StoredColumns());
  EXPECT_EQ(plot->RowCount, 50);
  EXPECT_EQ(plot->ColumnCount, 3);
}

TEST_F(TextWriterTest, AFailedWriteIsReported) {
  Columns columns(4);
  for (int r = 0; r < 100000; ++r)
    for (auto& column : columns) column.push_back(static_cast<float>(r));
  Load(columns);
  CloseFile();
  file = std::fopen("/dev/full", "w");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(WriteTextFile(Op()), 0) << "a failed write is not a finished one";
  EXPECT_EQ(Messages(), (std::vector<ShownMessage>{{"Writing Data", "Cannot Write the File"}}));
}

// Quit during a write that fails must not wait on a box that nobody will answer.
TEST_F(TextWriterTest, AWriteThatFailsAfterAStopRequestShowsNoMessage) {
  Load({{1, 2}});
  CloseFile();
  // The stream's cookie is the state word that the failing write stops.
  static const cookie_io_functions_t io{
      nullptr,
      [](void* stopped, const char*, std::size_t) -> ssize_t {
        static_cast<std::atomic<std::uint32_t>*>(stopped)->store(FS_EXIT);
        errno = EIO;
        return -1;
      },
      nullptr, nullptr};
  file = fopencookie(&fileState, "w", io);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(WriteTextFile(Op()), 0);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(TextWriterTest, AnAbortOrAnExitStopsBeforeTheNextValue) {
  Load({{1, 2}});
  for (std::uint32_t state : {FS_ABORT, FS_EXIT}) {
    OpenEmpty();
    fileState = state;
    EXPECT_EQ(WriteTextFile(Op()), 0);
    EXPECT_EQ(Contents(), "");
  }
}

// What the writer writes, the reader reads back as the same floats, and X, which is
// a float here, as a double that is the same float.
TEST_F(TextWriterTest, RoundTripGivesTheSameColumns) {
  std::mt19937 random(11);
  std::uniform_int_distribution<std::uint32_t> bits;
  std::uniform_real_distribution<float> plain(-1000, 1000);
  Columns columns(5);
  for (int r = 0; r < 3000; ++r) {
    columns[0].push_back(static_cast<float>(r) * 0.001f);
    columns[1].push_back(plain(random));
    columns[2].push_back(std::bit_cast<float>(bits(random)));  // any float at all
    columns[3].push_back(plain(random) * 1e-6f);
    columns[4].push_back(r % 7 == 0 ? 0.0f : 1.0f / static_cast<float>(r));
  }
  Load(columns);
  OpenEmpty();
  ASSERT_EQ(WriteTextFile(Op()), 1);
  plot->ClearBuff();
  std::rewind(file);
  ASSERT_EQ(ReadTextFile(Op()), 1);
  const Columns read = StoredColumns();
  ASSERT_EQ(read.size(), columns.size());
  // Fixed notation keeps six decimals; everything else must come back exactly.
  for (std::size_t c = 0; c < columns.size(); ++c) {
    ASSERT_EQ(read[c].size(), columns[c].size());
    for (std::size_t r = 0; r < columns[c].size(); ++r) {
      const float in = static_cast<float>(columns[c][r]);
      const float out = static_cast<float>(read[c][r]);
      if (c == 0) {
        ASSERT_EQ(out, in) << r;
      } else if (std::isnan(in)) {
        ASSERT_TRUE(std::isnan(out));
      } else if (std::fabs(in) < 0.1f || std::isinf(in)) {
        ASSERT_EQ(out, in) << c << " " << r;
      } else {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%f", static_cast<double>(in));
        ASSERT_EQ(out, std::strtof(expected, nullptr)) << c << " " << r;
      }
    }
  }
  EXPECT_EQ(plot->RowCount, 3000);
}

// CSV: a line of names when there are any, the values between commas, a gap as an
// empty field, a line end after every row; other files: the names on a "#" line in
// place of the empty first line.
TEST_F(TextWriterTest, WritesCsvAndTheLineOfNames) {
  constexpr float kGap = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    TextFormat format;
    Columns columns;
    std::vector<std::string> names;
    std::string text;
  };
  const Case cases[] = {
      {"csv", TextFormat::Csv, {{1, 2}, {3, 0.05f}}, {}, "1.000000,3.000000\n2.000000,5e-02\n"},
      {"csv gaps, a short column too",
       TextFormat::Csv,
       {{kGap, 2}, {3}},
       {},
       ",3.000000\n2.000000,\n"},
      {"csv names", TextFormat::Csv, {{1}, {2}}, {"t", "v"}, "t,v\n1.000000,2.000000\n"},
      {"csv names that need quotes",
       TextFormat::Csv,
       {{1}, {2}, {3}},
       {"a,b", "say \"x\"", " c"},
       "\"a,b\",\"say \"\"x\"\"\",\" c\"\n1.000000,2.000000,3.000000\n"},
      {"csv names with no data", TextFormat::Csv, {}, {"t"}, ""},
      {"a name only beyond the columns written",
       TextFormat::Whitespace,
       {{1}},
       {"", "beyond"},
       "\n\t1.000000"},
      {"names on a # line",
       TextFormat::Whitespace,
       {{1, 2}, {3, 4}},
       {"t", "v"},
       "#\tt\tv\n\t1.000000\t3.000000\n\t2.000000\t4.000000"},
      {"an unnamed column and a tab in a name",
       TextFormat::Whitespace,
       {{1}, {2}, {3}},
       {"", "a\tb"},
       "#\t\ta b\t\n\t1.000000\t2.000000\t3.000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plot->ClearBuff();
    Load(c.columns);
    if (!c.columns.empty()) plot->ColumnCount = static_cast<std::int32_t>(c.columns.size());
    plot->names.SetFrom(0, c.names);
    format = c.format;
    OpenEmpty();
    EXPECT_EQ(WriteTextFile(Op()), 1);
    EXPECT_EQ(Contents(), c.text);
    EXPECT_TRUE(Messages().empty());
  }
}

// A saved file reads back with its values and its names, as CSV and as a text file.
TEST_F(TextWriterTest, NamesAndGapsRoundTripInBothFormats) {
  const Columns columns = {
      {0.5, 1.5, 2.5}, {1, std::numeric_limits<float>::quiet_NaN(), 3}, {-4, 5, 6}};
  const std::vector<std::string> names = {"time (s)", "", "a,b"};
  for (TextFormat f : {TextFormat::Csv, TextFormat::Whitespace}) {
    SCOPED_TRACE(f == TextFormat::Csv ? "csv" : "text");
    format = f;
    plot->ClearBuff();
    Load(columns);
    plot->names.SetFrom(0, names);
    OpenEmpty();
    ASSERT_EQ(WriteTextFile(Op()), 1);
    plot->ClearBuff();
    std::rewind(file);
    ASSERT_EQ(ReadTextFile(Op()), 1);
    EXPECT_TRUE(SameValues(StoredColumns(), columns)) << Show(StoredColumns());
    EXPECT_EQ(ColumnNamesOf(3), names);
    EXPECT_TRUE(Messages().empty());
  }
}

}  // namespace
