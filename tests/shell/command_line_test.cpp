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

TEST(CommandLineTest, ReadsTheActionTheFilesAndTheBinaryFormat) {
  struct Case {
    const char* name;
    Args args;
    Action action;
    Args files;
    bool binary;
    BinaryOption format;
  };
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
    EXPECT_TRUE(line.notes.empty());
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.action, Action::Refused);
    EXPECT_EQ(line.refusal, c.refusal);
    EXPECT_EQ(line.refusal.find('\n'), std::string::npos);
  }
}

// As the dialog's field: no number at all reads one column, with the dialog's message.
TEST(CommandLineTest, ACountWithoutANumberReadsOneColumnWithTheDialogsNote) {
  for (const char* layout : {"float", "float:", "float:x2"}) {
    SCOPED_TRACE(layout);
    const CommandLine line = ParseCommandLine({"--binary", layout, "a.f32"});
    EXPECT_EQ(line.action, Action::Run);
    ASSERT_TRUE(line.binary.has_value());
    EXPECT_EQ(line.binary->columnCount, 1);
    EXPECT_EQ(line.notes, Args{"--binary " + std::string(layout) + ": Reading one column only"});
    EXPECT_EQ(line.files, Args{"a.f32"});
  }
}

TEST(CommandLineTest, UsageNamesEveryOptionAndTheVersionIsTheProgramsOwn) {
  for (const char* option : {"--binary TYPE:COLUMNS[:inc|:append]", "--help", "--version"})
    EXPECT_NE(Usage().find(option), std::string::npos) << option;
  EXPECT_EQ(Usage().back(), '\n');
  EXPECT_EQ(VersionLine(), "tracely " TRACELY_VERSION);
}

}  // namespace
