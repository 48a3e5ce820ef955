// Reading CSV files and lines of column names, through both ways of reading a text file.
#include <limits>

#include "files/parallel_text_read.h"
#include "files/text_format.h"
#include "files/text_head.h"
#include "files/text_reader.h"
#include "tests/files/file_test.h"
#include "tests/files/save_dir.h"

namespace {

using Columns = std::vector<std::vector<double>>;
using Names = std::vector<std::string>;
// A NaN is unequal even to itself, so columns with gaps are compared through SameValues and not
// with ==.
constexpr double kGap = std::numeric_limits<double>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct ReadCase {
  const char* name;
  std::string text;
  Columns columns;
  Names names;                         // of the first columns.size() slots; empty: none
  std::vector<ShownMessage> messages;  // what the whole read shows
};

// The message counts columns from 1: TextIn(1) is about the column at index 0.
ShownMessage TextIn(int column) {
  return {"Reading Data",
          "Column " + std::to_string(column) + " holds text; its fields are shown as gaps"};
}

struct CsvReadTest : FileTest {
  // Reads each case one way and the other, as the given format, and checks all it left.
  void ExpectReads(const std::vector<ReadCase>& cases, TextFormat readAs) {
    // The two readers take no format argument, so it has to be set here before they run.
    format = readAs;
    for (const ReadCase& c : cases) {
      // Both ways must leave the same columns, names and messages; the trace tells which of them
      // failed.
      for (bool inPieces : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + (inPieces ? ", in pieces" : ", on one thread"));
        // A new plot and an empty capture for each pass keep names and messages of the previous
        // read out of the checks. Op() is called again after this, so it refers to the new plot.
        plot = std::make_unique<PlotManager>();
        capture.Clear();
        OpenWith(c.text);
        const std::int32_t result = inPieces ? ReadTextFileInPieces(Op(), 3) : ReadTextFile(Op());
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(SameValues(StoredColumns(), c.columns)) << Show(StoredColumns());
        // A case without names still checks them: each of its columns must have an empty name.
        const Names none(c.columns.size());
        EXPECT_EQ(ColumnNamesOf(static_cast<int>(c.columns.size())),
                  c.names.empty() ? none : c.names);
        // The whole list is compared, so a second message for another text column fails the case.
        EXPECT_EQ(Messages(), c.messages);
      }
    }
  }
};

TEST_F(CsvReadTest, FieldsSeparatorsQuotesAndGaps) {
  // With a comma as separator, 1,5 is two fields, while the quoted "2,5" is one field of text and
  // becomes a gap. Once semicolons separate, 1,5 is the number 1.5. Empty fields and nan are gaps
  // without a message; only text in a stored row brings one, so "end,of" stays silent. The byte
  // order mark is a literal of its own because a following a or 1 would be taken as more digits of
  // the \xBF escape.
  ExpectReads(
      {
          {"commas", "1,2,3\n4,5,6\n", {{1, 4}, {2, 5}, {3, 6}}, {}, {}},
          {"blanks around fields", " 1 ,\t2\n", {{1}, {2}}, {}, {}},
          {"CR LF", "a,b\r\n1,2\r\n3,4\r\n", {{1, 3}, {2, 4}}, {"a", "b"}, {}},
          {"a byte order mark is no part of the first field",
           "\xEF\xBB\xBF"
           "a,b\n1,2\n",
           {{1}, {2}},
           {"a", "b"},
           {}},
          {"nor of the first row's",
           "\xEF\xBB\xBF"
           "1;2\n",
           {{1}, {2}},
           {},
           {}},
          {"semicolons with decimal commas",
           "t;v\n1,5;2\n3;4,25\n",
           {{1.5, 3}, {2, 4.25}},
           {"t", "v"},
           {}},
          {"semicolons with points", "1.5;-2\n", {{1.5}, {-2}}, {}, {}},
          {"a comment does not choose the separator",
           "# made by x, version 2\na;b\n1,5;2\n",
           {{1.5}, {2}},
           {"a", "b"},
           {}},
          {"a decimal comma is no number with commas",
           "1,5\n\"2,5\",3\n",
           {{1, kGap}, {5, 3}},
           {},
           {TextIn(1)}},
          {"empty fields are gaps", "1,,3\n4,5,\n", {{1, 4}, {kGap, 5}, {3, kGap}}, {}, {}},
          {"quoted fields are unquoted",
           "\"a,b\",\"say \"\"c\"\"\"\n\"1.5\",\" 2 \"\n",
           {{1.5}, {2}},
           {"a,b", "say \"c\""},
           {}},
          {"a quote ends with its line", "1,\"abc\n2,3\n", {{1, 2}, {kGap, 3}}, {}, {TextIn(2)}},
          {"number forms", "nan,inf,-1e3,+.5\n", {{kGap}, {kInf}, {-1000}, {0.5}}, {}, {}},
          {"a number with a tail is text", "1,2x,3\n", {{1}, {kGap}, {3}}, {}, {TextIn(2)}},
          {"lines without a number are no rows",
           "1,2\nend,of\n,,\n3,4\n",
           {{1, 3}, {2, 4}},
           {},
           {}},
      },
      TextFormat::Csv);
}

TEST_F(CsvReadTest, TextFieldsAreGapsWithOneMessageForTheFirstColumn) {
  // A date is text, not the number 2024 it begins with. In the second case row 1 has text in
  // columns 2 and 3 and only row 2 has it in column 1, yet the message names column 1: the order
  // in which rows are read must not decide it.
  ExpectReads(
      {
          {"dates",
           "date,v\n2024-01-01,1\n2024-01-02,2\n",
           {{kGap, kGap}, {1, 2}},
           {"date", "v"},
           {TextIn(1)}},
          {"the lowest column, whichever row",
           "1,a,b\nc,2,3\n4,5,d\n",
           {{1, kGap, 4}, {kGap, 2, 5}, {kGap, 3, kGap}},
           {},
           {TextIn(1)}},
      },
      TextFormat::Csv);
}

TEST_F(CsvReadTest, NamesComeFromTheLineBeforeTheFirstRowWhenTheCountsMatch) {
  // Only the nearest non-blank line before the first row can give names, and only when it has as
  // many fields as that row: "a,b" serves a row of two, "title" above it is passed over.
  ExpectReads(
      {
          {"csv, too few names", "a,b,c\n1,2\n", {{1}, {2}}, {}, {}},
          {"csv, too many", "a\n1,2\n", {{1}, {2}}, {}, {}},
          {"csv, the last line before the row, blank lines aside",
           "title\na,b\n\n1,2\n",
           {{1}, {2}},
           {"a", "b"},
           {}},
      },
      TextFormat::Csv);
  // Without '#', a number among the words rules the line out as names; after '#' numbers are
  // allowed. A tab in the line makes tabs the only separators, so "Time (s)" stays whole and the
  // empty name between two tabs keeps its place. The row "1 2 abc" counts as two columns, which is
  // why "a b" matches it.
  ExpectReads(
      {
          {"words", "X Y\n1 2\n3 4\n", {{1, 3}, {2, 4}}, {"X", "Y"}, {}},
          {"a word that is a number makes no names", "Time 2\n1 2\n", {{1}, {2}}, {}, {}},
          {"a word that begins with a number is a name",
           "t 2nd\n1 2\n",
           {{1}, {2}},
           {"t", "2nd"},
           {}},
          {"after '#'", "#x y\n1 2\n", {{1}, {2}}, {"x", "y"}, {}},
          {"after '#', numbers too", "# 1 2\n1 2\n", {{1}, {2}}, {"1", "2"}, {}},
          {"the last of several", "# a b\n# c d\n1 2\n", {{1}, {2}}, {"c", "d"}, {}},
          {"tabs keep blanks in names",
           "Time (s)\tVolts (V)\r\n1\t2\r\n",
           {{1}, {2}},
           {"Time (s)", "Volts (V)"},
           {}},
          {"the written form, an empty name kept",
           "#\tx\t\tz\n\t1.000000\t2.000000\t3.000000",
           {{1}, {2}, {3}},
           {"x", "", "z"},
           {}},
          {"counts that do not match", "# a b c\n1 2\n", {{1}, {2}}, {}, {}},
          {"a row's count ends at its first word", "a b\n1 2 abc\n", {{1}, {2}}, {"a", "b"}, {}},
          {"commas are no separators", "a,b\n1 2\n", {{1}, {2}}, {}, {}},
      },
      TextFormat::Whitespace);
}

TEST_F(CsvReadTest, ImportedNamesGoToTheSlotsOfTheImportedColumns) {
  // Two columns are in use before the read, so the file's columns and their names go to slots 2
  // and 3, and slot 1 stays unnamed.
  for (int column = 0; column < 2; ++column) plot->AddValue(0, column, 1.0f);
  plot->names.Set(0, "x");
  format = TextFormat::Csv;
  OpenWith("p,q\n7,8\n");
  EXPECT_EQ(ReadTextFile(Op()), 1);
  EXPECT_EQ(ColumnNamesOf(4), (Names{"x", "", "p", "q"}));
  // A file without names leaves none on its columns, whatever a slot held before.
  plot->names.Set(4, "stale");
  // This file lands in slots 4 and 5, the first of which holds the stale name.
  OpenWith("1,2\n");
  EXPECT_EQ(ReadTextFile(Op()), 1);
  EXPECT_EQ(ColumnNamesOf(6), (Names{"x", "", "p", "q", "", ""}));
}

// Ordinary text files read as they always did: a CSV line is one token, and so is its
// heading.
TEST_F(CsvReadTest, WhitespaceFilesKeepCommasInTheirTokens) {
  // The format is left as the fixture starts it. The token "1,2,3" gives the number 1 and its tail
  // is ignored without a message, unlike a CSV field with a tail.
  OpenWith("a,b\n1,2,3\n");
  EXPECT_EQ(ReadTextFile(Op()), 1);
  EXPECT_TRUE(SameValues(StoredColumns(), {{1}}));
  EXPECT_EQ(ColumnNamesOf(1), Names{"a,b"});
  EXPECT_TRUE(Messages().empty());
}

TEST(NamesOfLine, SplitsAsTheFormatSays) {
  struct Case {
    const char* line;
    TextFormat format;
    Names names;
  };
  // A closing separator counts in CSV, so "a," has two names, the second empty. For tabs it
  // depends on '#': with it the last tab adds an empty name, without it none. A carriage return at
  // the end belongs to no name, and a line with a number gives no names at all.
  const Case cases[] = {
      {"a, b ,\"c,d\"", TextFormat::Csv, {"a", "b", "c,d"}},
      {"a;\"b;c\";d,e", TextFormat::CsvSemicolon, {"a", "b;c", "d,e"}},
      {"a,", TextFormat::Csv, {"a", ""}},
      {"#\t\tb\t", TextFormat::Whitespace, {"", "b", ""}},
      {"# a  b\r", TextFormat::Whitespace, {"a", "b"}},
      {"  a\tb c\t", TextFormat::Whitespace, {"a", "b c"}},
      {"a 1.5", TextFormat::Whitespace, {}},
      {"#", TextFormat::Whitespace, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(NamesOfLine(c.line, c.format), c.names);
  }
}

TEST(TextFormatOf, ANameEndingInCsvInAnyCaseIsCsv) {
  // Only the end of the whole path counts, with its dot: neither a bare "csv" nor a folder called
  // .csv makes a file CSV.
  EXPECT_EQ(TextFormatForName("/d/run.csv"), TextFormat::Csv);
  EXPECT_EQ(TextFormatForName("RUN.CsV"), TextFormat::Csv);
  EXPECT_EQ(TextFormatForName("run.csv.dat"), TextFormat::Whitespace);
  EXPECT_EQ(TextFormatForName("csv"), TextFormat::Whitespace);
  EXPECT_EQ(TextFormatForName(".csv/run"), TextFormat::Whitespace);
}

// A file imported from the command line is read while the remembered name is another's.
TEST(TextFormatOf, AReadTakesTheNameOfTheFileItReads) {
  SaveDir dir;
  SaveDir::Write(dir / "a.dat", "1\n");
  SaveDir::Write(dir / "b.csv", "1\n");
  std::FILE* csv = std::fopen((dir / "b.csv").c_str(), "r");
  std::FILE* text = std::fopen((dir / "a.dat").c_str(), "r");
  ASSERT_TRUE(csv && text);
  // Stream and name are crossed on purpose: the open file decides, and the name passed beside it
  // must not change the answer.
  EXPECT_EQ(TextFormatOfReadFile(csv, dir / "b.csv"), TextFormat::Csv);
  EXPECT_EQ(TextFormatOfReadFile(csv, dir / "a.dat"), TextFormat::Csv);
  EXPECT_EQ(TextFormatOfReadFile(text, dir / "b.csv"), TextFormat::Whitespace);
  EXPECT_EQ(TextFormatOfReadFile(text, "DUDOZE.DAT"), TextFormat::Whitespace);
  std::fclose(csv);
  std::fclose(text);
}

}  // namespace
