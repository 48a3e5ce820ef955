// The picture options of the command line: what they ask for, and the lines refused.
#include "shell/picture_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds argument lists to the parser of the picture options and checks the record it returns: an
// error text, an optional picture and the data files left over. The parser works on its arguments
// alone, so the tests need no window or fixture. A line is either accepted with an empty error, or
// refused with a reason and no picture. ParsePictureSize is also tested by itself, because its
// limits need more examples than whole lines would show clearly.
struct LineCase {
  const char* name;
  std::vector<std::string> args;
  bool picture;
  const char* path;
  pm::PictureFormat format;
  std::int32_t cx, cy;  // 0: no size asked
  std::vector<std::string> files;
};

TEST(PictureCommandLineTest, TheOptionsGiveTheFileTheFormatTheSizeAndTheDataInOrder) {
  using enum pm::PictureFormat;
  const LineCase cases[] = {
      {"png", {"--png", "a.png", "x.dat", "y.dat"}, true, "a.png", Png, 0, 0, {"x.dat", "y.dat"}},
      {"svg after the data", {"x.dat", "--svg", "a.svg"}, true, "a.svg", Svg, 0, 0, {"x.dat"}},
      {"the option, not the name, gives the format",
       {"--svg", "a.png"},
       true,
       "a.png",
       Svg,
       0,
       0,
       {}},
      {"size before", {"--size", "640x480", "--png", "p", "d"}, true, "p", Png, 640, 480, {"d"}},
      {"a data file named like an option after --",
       {"--png", "p", "--", "--size"},
       true,
       "p",
       Png,
       0,
       0,
       {"--size"}},
      {"stdin as data", {"--png", "p", "-"}, true, "p", Png, 0, 0, {"-"}},
      {"no picture: the line is not read", {"--binary", "float:2", "d"}, false, "", Png, 0, 0, {}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PictureCommandLine line = ParsePictureCommandLine(c.args);
    EXPECT_EQ(line.error, "");
    ASSERT_EQ(line.picture.has_value(), c.picture);
    // Without a picture option the remaining fields carry nothing to compare: files stays unread,
    // even though the line names one.
    if (!c.picture) continue;
    EXPECT_EQ(line.picture->path, c.path);
    EXPECT_EQ(line.picture->format, c.format);
    // The size is optional, and the table writes its absence as 0, a number that no accepted size
    // can hold.
    EXPECT_EQ(line.picture->size.has_value(), c.cx != 0);
    if (c.cx != 0) {
      EXPECT_EQ(line.picture->size->cx, c.cx);
      EXPECT_EQ(line.picture->size->cy, c.cy);
    }
    EXPECT_EQ(line.files, c.files);
  }
}

TEST(PictureCommandLineTest, ALineThatCannotBeFollowedIsRefusedWithItsReason) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--png"}, "--png needs a value"},
      {{"--png", "p", "--size"}, "--size needs a value"},
      {{"--png", "p", "--svg", "q"}, "only one of --png and --svg, once"},
      {{"--png", "p", "--follow", "d"}, "unknown option --follow"},
      {{"--size", "10x10", "d"}, "--size needs --png or --svg"},
      {{"--png", "p", "--size", "10"}, "--size takes WxH, each from 1 to 16384, not 10"},
  };
  for (const auto& [args, error] : cases) {
    SCOPED_TRACE(error);
    const PictureCommandLine line = ParsePictureCommandLine(args);
    EXPECT_EQ(line.error, error);
    // A refused line yields no half-filled picture, even when, as in "--png p --svg q", its first
    // option was complete.
    EXPECT_FALSE(line.picture.has_value());
  }
}

TEST(PictureCommandLineTest, ASizeIsTwoWholeNumbersOfPelsFromOneTo16384) {
  const std::pair<const char*, pm::SizeL> good[] = {
      {"1x1", {1, 1}}, {"800x600", {800, 600}}, {"16384x2", {16384, 2}}};
  for (const auto& [text, size] : good) {
    SCOPED_TRACE(text);
    const auto parsed = ParsePictureSize(text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->cx, size.cx);
    EXPECT_EQ(parsed->cy, size.cy);
  }
  // Covers a missing side, zero, a sign, one above the limit, a number too large for 32 bits, a
  // fraction, a third side, a space and a capital X. The whole text must match, so "10x10x10" is
  // not read as 10 by 10.
  for (const char* bad : {"", "x", "800", "800x", "x600", "0x10", "10x0", "-5x10", "+5x10",
                          "16385x10", "99999999999x1", "8.5x10", "10x10x10", "10 x10", "10X10"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParsePictureSize(bad).has_value());
  }
}

}  // namespace
