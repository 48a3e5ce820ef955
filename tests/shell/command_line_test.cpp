// The arguments as the program reads them, without any window system: what each asks
// for, the files in their order, and the refusals with their one line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "shell/command_line.h"

namespace {

using Action = CommandLine::Action;
using Args = std::vector<std::string>;

// Each case is parsed from scratch, and the format is compared only where a binary layout is
// expected; in the other cases the empty braces are mere filler.
TEST(CommandLineTest, ReadsTheActionTheFilesAndTheBinaryFormat) {
  struct Case {
    const char* name;
    Args args;
    Action action;
    Args files;
    bool binary;
    BinaryOption format;
  };
  // Parsing goes from left to right. With "a.dat --help --bogus" the file is already taken when
  // --help ends the reading, so --bogus is not refused. A later --binary replaces the earlier one
  // whole: float:2 and then int32:4 leave BT_INT with 4 columns. The count is read from its
  // leading digits, so 3abc gives 3.
  const Case cases[] = {
      {"no argument", {}, Action::Run, {}, false, {}},
      {"files in order", {"b.dat", "a.dat", "c"}, Action::Run, {"b.dat", "a.dat", "c"}, false, {}},
      {"a lone dash is a file", {"-"}, Action::Run, {"-"}, false, {}},
      {"after -- options are files",
       {"--", "--help", "-x"},
       Action::Run,
       {"--help", "-x"},
       false,
       {}},
      {"help wins over what follows",
       {"a.dat", "--help", "--bogus"},
       Action::Help,
       {"a.dat"},
       false,
       {}},
      {"-h", {"-h"}, Action::Help, {}, false, {}},
      {"version", {"--version"}, Action::Version, {}, false, {}},
      {"binary before the files",
       {"--binary", "float:3", "a.f32", "b.f32"},
       Action::Run,
       {"a.f32", "b.f32"},
       true,
       {BT_FLOAT, 3, false, false}},
      {"binary with =, after a file, inc",
       {"a.bin", "--binary=ubyte:160:inc"},
       Action::Run,
       {"a.bin"},
       true,
       {BT_UBYTE, 160, true, false}},
      {"double at its most, append",
       {"--binary", "double:20:append"},
       Action::Run,
       {},
       true,
       {BT_DOUBLE, 20, false, true}},
      {"int32 as the dialog reads 3abc",
       {"--binary", "int32:3abc"},
       Action::Run,
       {},
       true,
       {BT_INT, 3, false, false}},
      {"the last --binary counts",
       {"--binary", "float:2", "--binary", "int32:4"},
       Action::Run,
       {},
       true,
       {BT_INT, 4, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.files, c.files);
    // Holds for 3abc as well: text after a readable number is dropped without a note, unlike a
    // count with no number at all.
    EXPECT_TRUE(line.notes.empty());
    // An ASSERT, since the lines below dereference the optional.
    ASSERT_EQ(line.binary.has_value(), c.binary);
    if (!c.binary) continue;
    EXPECT_EQ(line.binary->elementType, c.format.elementType);
    EXPECT_EQ(line.binary->columnCount, c.format.columnCount);
    EXPECT_EQ(line.binary->incrementCol1, c.format.incrementCol1);
    EXPECT_EQ(line.binary->appendToExisting, c.format.appendToExisting);
  }
}

TEST(CommandLineTest, RefusesWithOneLineThatSaysWhy) {
  struct Case {
    Args args;
    std::string refusal;
  };
  // The upper limits differ by type but come to the same row of 160 bytes: 160 of 1 byte, 40 of 4
  // or 20 of 8. The cases 41 and 21 lie just past them, and 0 and -3 are numbers out of range, not
  // missing ones. The count of twenty nines does not fit in 64 bits and must still end as out of
  // range rather than wrap to a small value. An empty type, as in ":2", gets a message of its own,
  // not the one for an unknown type.
  const Case cases[] = {
      {{"a.dat", "--bogus"}, "unknown option --bogus (tracely --help lists the options)"},
      {{"-x"}, "unknown option -x (tracely --help lists the options)"},
      {{"--binary"}, "--binary needs TYPE:COLUMNS"},
      {{"--binary", "int16:2"},
       "--binary int16:2: unknown type int16 (ubyte, float, double or int32)"},
      {{"--binary", ":2"}, "--binary :2: Check one Assumed Data Format"},
      {{"--binary", "float:41"}, "--binary float:41: Number Columns must be 1 to 40 for float"},
      {{"--binary", "double:21"}, "--binary double:21: Number Columns must be 1 to 20 for double"},
      {{"--binary", "ubyte:0"},
       "--binary ubyte:0: Number Columns must be 1 to 160 for unsigned byte"},
      {{"--binary", "int32:-3"}, "--binary int32:-3: Number Columns must be 1 to 40 for Integer"},
      {{"--binary", "float:99999999999999999999"},
       "--binary float:99999999999999999999: Number Columns must be 1 to 40 for float"},
      {{"--binary", "float:2:inc:append"},
       "--binary float:2:inc:append: inc and append do not go together: Increment Col 1 reads in "
       "place of the loaded data"},
      {{"--binary", "float:2:keep"}, "--binary float:2:keep: unknown choice keep (inc or append)"},
      {{"--png"}, "--png needs a value"},
      {{"--svg="}, "--svg needs a value"},
      {{"--png", "p", "--size"}, "--size needs a value"},
      {{"--png", "p", "--svg", "q"}, "only one of --png and --svg, once"},
      {{"--png", "p", "--frobnicate", "d"},
       "unknown option --frobnicate (tracely --help lists the options)"},
      {{"--size", "10x10", "d"}, "--size needs --png or --svg"},
      {{"--png", "p", "--size", "10"}, "--size takes WxH, each from 1 to 16384, not 10"},
      {{"--png", "p", "--binary", "float:2:inc:append", "d"},
       "--binary float:2:inc:append: inc and append do not go together: Increment Col 1 reads in "
       "place of the loaded data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.action, Action::Refused);
    EXPECT_EQ(line.refusal, c.refusal);
    // The refusal is meant as a single line, so a line break must not slip in, even if an expected
    // text above were changed to contain one.
    EXPECT_EQ(line.refusal.find('\n'), std::string::npos);
  }
}

TEST(CommandLineTest, ThePictureOptionsGiveTheFileTheFormatTheSizeBesideTheFilesAndBinary) {
  // Where picture is false, path, svg and the size are not compared. A cx of 0 stands for no size,
  // which works because a real size starts at 1.
  struct Case {
    const char* name;
    Args args;
    bool picture;
    const char* path;
    bool svg;
    std::int32_t cx, cy;  // 0: no size asked
    Args files;
    bool binary;
  };
  // The picture options may stand before, between or after the files. Their values are not taken
  // as files: in "--size 640x480 --png p d" only d is left as data. After "--" even --size is a
  // file name, and so the picture there has no size. Giving --binary as well must disturb neither
  // the picture nor the files.
  const Case cases[] = {
      {"png",
       {"--png", "a.png", "x.dat", "y.dat"},
       true,
       "a.png",
       false,
       0,
       0,
       {"x.dat", "y.dat"},
       false},
      {"svg after the data",
       {"x.dat", "--svg", "a.svg"},
       true,
       "a.svg",
       true,
       0,
       0,
       {"x.dat"},
       false},
      {"the option, not the name, gives the format",
       {"--svg", "a.png"},
       true,
       "a.png",
       true,
       0,
       0,
       {},
       false},
      {"size before",
       {"--size", "640x480", "--png", "p", "d"},
       true,
       "p",
       false,
       640,
       480,
       {"d"},
       false},
      {"with =", {"--png=p", "--size=2x3", "d"}, true, "p", false, 2, 3, {"d"}, false},
      {"a data file named like an option after --",
       {"--png", "p", "--", "--size"},
       true,
       "p",
       false,
       0,
       0,
       {"--size"},
       false},
      {"stdin as data", {"--png", "p", "-"}, true, "p", false, 0, 0, {"-"}, false},
      {"binary data for the picture",
       {"--binary", "float:2", "--png", "p", "a.f32"},
       true,
       "p",
       false,
       0,
       0,
       {"a.f32"},
       true},
      {"no picture", {"--binary", "float:2", "d"}, false, "", false, 0, 0, {"d"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.action, Action::Run);
    EXPECT_EQ(line.refusal, "");
    EXPECT_EQ(line.files, c.files);
    EXPECT_EQ(line.binary.has_value(), c.binary);
    // Stops this test on a mismatch, because the checks below read through the optional.
    ASSERT_EQ(line.picture.has_value(), c.picture);
    if (!c.picture) continue;
    EXPECT_EQ(line.picture->path, c.path);
    EXPECT_EQ(line.picture->svg, c.svg);
    // Without --size the field stays empty instead of holding a default, so the caller can tell
    // that no size was asked for.
    EXPECT_EQ(line.picture->size.has_value(), c.cx != 0);
    if (c.cx != 0) {
      EXPECT_EQ(line.picture->size->cx, c.cx);
      EXPECT_EQ(line.picture->size->cy, c.cy);
    }
  }
}

// Calls the size parser directly, without the option around it, and so sees only whether a text is
// accepted, not the wording of a refusal.
TEST(CommandLineTest, APictureSizeIsTwoWholeNumbersOfPelsFromOneTo16384) {
  const std::pair<const char*, pm::SizeL> good[] = {
      {"1x1", {1, 1}}, {"800x600", {800, 600}}, {"16384x2", {16384, 2}}};
  for (const auto& [text, size] : good) {
    SCOPED_TRACE(text);
    const auto parsed = ParsePictureSize(text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->cx, size.cx);
    EXPECT_EQ(parsed->cy, size.cy);
  }
  // Stricter than the column count, where 3abc passes as 3: the whole text must be digits, a small
  // x and digits. Signs, blanks, fractions, a capital X and a third number are refused. 16385 is
  // one past the limit, and 99999999999 would not fit in 32 bits.
  for (const char* bad : {"", "x", "800", "800x", "x600", "0x10", "10x0", "-5x10", "+5x10",
                          "16385x10", "99999999999x1", "8.5x10", "10x10x10", "10 x10", "10X10"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParsePictureSize(bad).has_value());
  }
}

// As the dialog's field: no number at all reads one column, with the dialog's message.
TEST(CommandLineTest, ACountWithoutANumberReadsOneColumnWithTheDialogsNote) {
  // Three ways to have no number: no colon, nothing after the colon, and text that does not begin
  // with a digit. The 2 in x2 is not searched for. A count of 0 is different, since it is a number
  // and is refused as out of range.
  for (const char* layout : {"float", "float:", "float:x2"}) {
    SCOPED_TRACE(layout);
    const CommandLine line = ParseCommandLine({"--binary", layout, "a.f32"});
    EXPECT_EQ(line.action, Action::Run);
    ASSERT_TRUE(line.binary.has_value());
    EXPECT_EQ(line.binary->columnCount, 1);
    // The note repeats the layout as it was typed, and comparing the whole list also shows that
    // there is just one. It goes with an action of Run, so the file is still read.
    EXPECT_EQ(line.notes, Args{"--binary " + std::string(layout) + ": Reading one column only"});
    EXPECT_EQ(line.files, Args{"a.f32"});
  }
}

TEST(CommandLineTest, UsageNamesEveryOptionAndTheVersionIsTheProgramsOwn) {
  for (const char* option : {"--binary TYPE:COLUMNS[:inc|:append]", "--help", "--version"})
    EXPECT_NE(Usage().find(option), std::string::npos) << option;
  // The usage text brings its own final line break, while the version line compared below has
  // none, so whoever prints that one has to add it.
  EXPECT_EQ(Usage().back(), '\n');
  // The two literals are joined at compile time, so TRACELY_VERSION has to be defined as a string
  // literal for this to build.
  EXPECT_EQ(VersionLine(), "tracely " TRACELY_VERSION);
}

}  // namespace
