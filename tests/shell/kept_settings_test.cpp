// The choices kept between runs: which values of a settings file count, the real start-up
// putting them in force (the grid in the first picture, the frame where it was, the file
// dialog's folder and pattern, the Binary Format boxes, Auto fit Y, Follow), a file that
// holds nothing usable starting as a first run, and the choices of the run written back.
#include "shell/kept_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "display/grid.h"
#include "files/file_select.h"
#include "platform/colors.h"
#include "platform/probe.h"
#include "platform/settings.h"
#include "shell/navigation.h"
#include "tests/files/save_dir.h"
#include "tests/shell/tracely_fixture.h"

namespace {

using namespace tracelytest;

// A settings file of the test's own, written before start-up, in a configuration folder
// that XDG_CONFIG_HOME names while it lives.
struct SettingsFile {
  SaveDir config;
  pm::Settings values;
  std::optional<std::string> before;
  SettingsFile() {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) before = old;
    setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
  }
  ~SettingsFile() {
    before ? setenv("XDG_CONFIG_HOME", before->c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
  }
  std::string Path() const { return config / "tracely/tracely.conf"; }
  void Write() const { ASSERT_TRUE(values.Save(Path())); }
};

void KeepFrame(pm::Settings& s, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  s.SetInt("window/x", x);
  s.SetInt("window/y", y);
  s.SetInt("window/width", w);
  s.SetInt("window/height", h);
}

void KeepBinary(pm::Settings& s, bool increment, bool append, bool dbl) {
  s.SetBool("binary/incrementCol1", increment);
  s.SetBool("binary/appendToExisting", append);
  s.SetBool("binary/float", false);
  s.SetBool("binary/double", dbl);
  s.SetBool("binary/unsignedByte", false);
  s.SetBool("binary/integer", false);
}

TEST(KeptSettingsFrom, EachChoiceCountsOnlyInTheProgramsOwnForm) {
  SaveDir folder;
  const std::string existing = folder.path.string() + "/";
  struct FolderCase {
    std::string text;
    bool kept;
  };
  const FolderCase folders[] = {
      {existing, true},
      {folder.path.string(), false},  // no final "/"
      {"relative/", false},           // not absolute
      {existing + "gone/", false},    // no longer there
      {"", false},
  };
  for (const FolderCase& c : folders) {
    pm::Settings s;
    s.SetString("files/folder", c.text);
    EXPECT_EQ(KeptSettingsFrom(s).folder.has_value(), c.kept) << c.text;
  }
  struct PatternCase {
    const char* text;
    bool kept;
  };
  const PatternCase patterns[] = {{"*.TXT", true},     {"*", true},     {"*.abcde", true},
                                  {"*.abcdef", false}, {"*TXT", false}, {"DAT", false},
                                  {"*./x", false},     {"", false}};
  for (const PatternCase& c : patterns) {
    pm::Settings s;
    s.SetString("files/pattern", c.text);
    EXPECT_EQ(KeptSettingsFrom(s).pattern.has_value(), c.kept) << c.text;
  }
  struct FrameCase {
    std::int32_t x, y, w, h;
    bool kept;
  };
  const FrameCase frames[] = {{-300, 20, 500, 350, true},
                              {0, 0, 1, kMaxKeptFrameSize, true},
                              {0, 0, 0, 400, false},
                              {0, 0, 400, -5, false},
                              {0, 0, kMaxKeptFrameSize + 1, 400, false}};
  for (const FrameCase& c : frames) {
    pm::Settings s;
    KeepFrame(s, c.x, c.y, c.w, c.h);
    const std::optional<FramePlace> frame = KeptSettingsFrom(s).frame;
    EXPECT_EQ(frame.has_value(), c.kept) << c.w << "x" << c.h;
    if (frame && c.kept) {
      EXPECT_EQ(*frame, (FramePlace{c.x, c.y, c.w, c.h}));
    }
  }
  pm::Settings partFrame;
  KeepFrame(partFrame, 1, 2, 300, 300);
  partFrame.Remove("window/y");
  EXPECT_FALSE(KeptSettingsFrom(partFrame).frame);

  // The boxes come as one record, which keeps its rule: no append beside a generated
  // first column.
  pm::Settings binary;
  KeepBinary(binary, true, true, true);
  const std::optional<BinaryFormat> format = KeptSettingsFrom(binary).binary;
  ASSERT_TRUE(format);
  EXPECT_EQ(format->incrementCol1, 1);
  EXPECT_EQ(format->appendToExisting, 0);
  EXPECT_EQ(format->formatDouble, 1);
  EXPECT_EQ(format->formatFloat, 0);
  binary.SetString("binary/integer", "1");
  EXPECT_FALSE(KeptSettingsFrom(binary).binary) << "a box in another form";

  pm::Settings truth;
  truth.SetString("view/grid", "yes");
  truth.SetBool("view/autoFitY", false);
  const KeptSettings kept = KeptSettingsFrom(truth);
  EXPECT_FALSE(kept.grid);
  EXPECT_EQ(kept.autoFitY, false);
  EXPECT_FALSE(kept.follow);
}

// The real start-up with the choices of the settings file that the test wrote.
struct KeptStartTest : TracelyFixture {
  SettingsFile file;
  SaveDir data;

  void SetUp() override {}  // each test writes its file first, then starts
  void Start() {
    StartUp(ReadKeptSettings());
    ASSERT_TRUE(App.hwndFrame && App.tidDraw && App.tidFile);
    ASSERT_TRUE(ServeMainUntil([] { return App.hwndXScale.load() && App.hwndYScale.load(); }));
  }
  void TearDown() override {
    if (App.hwndFrame) TracelyFixture::TearDown();
    SetGridShown(false);
    ForgetChoices();
    KeptBinaryFormat() = BinaryFormat{};
    ResetKeptSettings();
  }
  static pm::WindowPos Frame() {
    pm::WindowPos pos;
    EXPECT_TRUE(pm::QueryWindowPos(App.hwndFrame, &pos));
    return pos;
  }
  static bool Checked(std::uint16_t item) {
    const auto state = pm::probe::QueryMenuItem(App.hwndFrame, item);
    return state && state->checked;
  }
  static int GridPels() {
    const std::uint32_t grid = *pm::RgbOfColor(kGridColor);
    int n = 0;
    for (std::int32_t x = 20; x < 200; ++x)
      for (std::int32_t y = 20; y < 200; ++y) n += Pixel({x, y}) == grid;
    return n;
  }
};

TEST_F(KeptStartTest, StartUpPutsEveryKeptChoiceInForce) {
  file.values.SetString("files/folder", data.path.string() + "/");
  file.values.SetString("files/pattern", "*.TXT");
  KeepFrame(file.values, 30, 40, 500, 350);
  KeepBinary(file.values, true, false, true);
  file.values.SetBool("view/grid", true);
  file.values.SetBool("view/autoFitY", true);
  file.values.SetBool("files/follow", true);
  file.Write();
  Start();

  EXPECT_EQ(InitialFileSpec(), data.path.string() + "/*.TXT");
  const pm::WindowPos frame = Frame();
  EXPECT_EQ((pm::RectL{frame.x, frame.y, frame.cx, frame.cy}), (pm::RectL{30, 40, 500, 350}));
  EXPECT_EQ(KeptBinaryFormat().incrementCol1, 1);
  EXPECT_EQ(KeptBinaryFormat().formatDouble, 1);
  EXPECT_TRUE(AutoFitY());
  EXPECT_TRUE(FollowSetting());
  EXPECT_TRUE(GridShown());
  EXPECT_TRUE(Checked(IDM_GRID));
  EXPECT_TRUE(Checked(IDM_AUTO_FIT_Y));
  EXPECT_TRUE(ServeMainUntil([] { return GridPels() > 100; })) << "no grid in the first view";
}

// A file of values that are not the program's, or a frame kept on a screen no longer
// there, and the program starts as a first run does.
TEST_F(KeptStartTest, ChoicesThatDoNotFitStartAsAFirstRun) {
  file.values.SetString("files/folder", data.path.string() + "/gone/");
  file.values.SetString("files/pattern", "no pattern");
  KeepFrame(file.values, 30000, 30000, 500, 350);
  file.values.SetString("view/grid", "on");
  file.values.SetString("view/autoFitY", "1");
  file.values.SetBool("binary/double", true);  // the other boxes missing
  file.Write();
  Start();

  const std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(InitialFileSpec(), cwd + (cwd.back() == '/' ? "" : "/") + "*.DAT");
  const pm::WindowPos frame = Frame();
  EXPECT_EQ((pm::RectL{frame.x, frame.y, frame.cx, frame.cy}),
            (pm::RectL{0, 0, kFrameWidth, kFrameHeight}));
  EXPECT_EQ(KeptBinaryFormat().formatDouble, 0);
  EXPECT_FALSE(GridShown());
  EXPECT_FALSE(AutoFitY());
  EXPECT_FALSE(FollowSetting());
  EXPECT_FALSE(Checked(IDM_GRID));
}

TEST_F(KeptStartTest, TheRunsChoicesAreWrittenBackKeepingTheFilesOtherValues) {
  file.values.SetString("later/version", "kept");
  file.values.SetBool("view/grid", true);
  file.Write();
  Start();
  ASSERT_TRUE(GridShown());

  SetGridShown(false);
  SetAutoFitY(true);
  SetFollowSetting(true);
  RememberChoice(data / "RUN1.TXT");
  KeptBinaryFormat().formatInteger = 1;
  ASSERT_TRUE(pm::SetWindowPos(App.hwndFrame, {}, 12, 34, 456, 321, pm::SWP_MOVE | pm::SWP_SIZE));
  ASSERT_TRUE(SaveKeptSettings());

  const pm::Settings back = pm::Settings::Load(file.Path());
  EXPECT_EQ(back.String("later/version"), "kept");
  const KeptSettings kept = KeptSettingsFrom(back);
  EXPECT_EQ(kept.grid, false);
  EXPECT_EQ(kept.autoFitY, true);
  EXPECT_EQ(kept.follow, true);
  EXPECT_EQ(kept.folder, data.path.string() + "/");
  EXPECT_EQ(kept.pattern, "*.TXT");
  ASSERT_TRUE(kept.binary);
  EXPECT_EQ(kept.binary->formatInteger, 1);
  EXPECT_EQ(kept.frame, (FramePlace{12, 34, 456, 321}));
}

// A settings file that cannot be read is no reason not to start, and one that cannot be
// written is no reason to stop: the run goes on as a first run.
TEST_F(KeptStartTest, AnUnreadableOrUnwritableFileStartsAndEndsAsAFirstRun) {
  std::filesystem::create_directories(file.Path());  // a folder where the file should be
  Start();
  EXPECT_FALSE(GridShown());
  const pm::WindowPos frame = Frame();
  EXPECT_EQ((pm::RectL{frame.x, frame.y, frame.cx, frame.cy}),
            (pm::RectL{0, 0, kFrameWidth, kFrameHeight}));
  EXPECT_FALSE(SaveKeptSettings());
  EXPECT_TRUE(capture.Messages().empty());
}

}  // namespace
