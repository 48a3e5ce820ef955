// The settings file: values of every kind written and read back, the file replaced whole,
// typed reads that refuse other forms, files that are damaged or cannot be read giving no
// values, where the file lies, and which frame places lie on a screen.
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "platform/messages.h"
#include "platform/screens.h"
#include "platform/windows.h"
#include "tests/files/save_dir.h"

namespace {

using pm::Settings;

TEST(Settings, EveryKindOfValueReadsBackAsWrittenAndTheFileIsReplacedWhole) {
  SaveDir dir;
  const std::string path = dir / "deeper/tracely/tracely.conf";  // folders made on saving
  Settings s;
  // Texts the file's format treats specially: separators, quotes, its own escapes.
  const std::string awkward[] = {"/home/a b/data, old;new=/",
                                 "@Variant(x)",
                                 "\"quoted\"",
                                 "back\\slash",
                                 "#not a comment",
                                 "tab\there",
                                 "  padded  ",
                                 "caf\xc3\xa9",
                                 ""};
  for (std::size_t i = 0; i < std::size(awkward); ++i)
    s.SetString("text/" + std::to_string(i), awkward[i]);
  s.SetInt("window/width", std::numeric_limits<std::int32_t>::max());
  s.SetInt("window/x", std::numeric_limits<std::int32_t>::min());
  s.SetInt("window/y", 0);
  s.SetBool("view/grid", true);
  s.SetBool("view/autoFitY", false);
  s.SetString("top", "level");
  ASSERT_TRUE(s.Save(path));

  const Settings back = Settings::Load(path);
  for (std::size_t i = 0; i < std::size(awkward); ++i)
    EXPECT_EQ(back.String("text/" + std::to_string(i)), awkward[i]) << i;
  EXPECT_EQ(back.Int("window/width"), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(back.Int("window/x"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(back.Int("window/y"), 0);
  EXPECT_EQ(back.Bool("view/grid"), true);
  EXPECT_EQ(back.Bool("view/autoFitY"), false);
  EXPECT_EQ(back.String("top"), "level");
  EXPECT_EQ(back.String("missing"), std::nullopt);

  // A second save replaces the file: a value removed is gone, and no other file is left.
  Settings fewer = back;
  fewer.Remove("view/grid");
  fewer.SetInt("window/y", 7);
  ASSERT_TRUE(fewer.Save(path));
  const Settings again = Settings::Load(path);
  EXPECT_EQ(again.Bool("view/grid"), std::nullopt);
  EXPECT_EQ(again.Int("window/y"), 7);
  EXPECT_EQ(again.String("text/0"), awkward[0]);
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path / "deeper/tracely"))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"tracely.conf"}));

  // Nothing to keep is still a file, and it reads back empty.
  ASSERT_TRUE(Settings{}.Save(path));
  EXPECT_TRUE(std::filesystem::is_regular_file(path));
  EXPECT_TRUE(Settings::Load(path).Empty());
}

TEST(Settings, TypedReadsTakeOnlyTheFormsTheyWrite) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> number;
    std::optional<bool> truth;
  };
  const Case cases[] = {
      {"42", 42, std::nullopt},
      {"-7", -7, std::nullopt},
      {"true", std::nullopt, true},
      {"false", std::nullopt, false},
      {"", std::nullopt, std::nullopt},
      {"12abc", std::nullopt, std::nullopt},
      {" 12", std::nullopt, std::nullopt},
      {"+5", std::nullopt, std::nullopt},
      {"1.5", std::nullopt, std::nullopt},
      {"2147483648", std::nullopt, std::nullopt},
      {"TRUE", std::nullopt, std::nullopt},
      {"1", 1, std::nullopt},
      {"yes", std::nullopt, std::nullopt},
  };
  SaveDir dir;
  Settings s;
  const auto key = [&](const Case& c) { return std::to_string(&c - cases) + "k"; };
  for (const Case& c : cases) s.SetString(key(c), c.text);
  ASSERT_TRUE(s.Save(dir / "t.conf"));
  const Settings back = Settings::Load(dir / "t.conf");
  for (const Case& c : cases) {
    EXPECT_EQ(back.Int(key(c)), c.number) << '"' << c.text << '"';
    EXPECT_EQ(back.Bool(key(c)), c.truth) << '"' << c.text << '"';
  }
}

// Whatever the file holds, loading it answers, and a value of another kind than text (a
// list, the format's serialised variants) is no value.
TEST(Settings, DamagedOrUnreadableFilesGiveNoValues) {
  SaveDir dir;
  std::mt19937 random(18);
  std::string noise(4096, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  struct Case {
    const char* name;
    std::string text;
    bool valuesLost;  // the line view/grid=true before the damage is not read
  };
  const Case cases[] = {
      {"noise", noise, true},
      {"noise after a good line", "[view]\ngrid=true\n" + noise, false},
      {"serialised variants",
       "[view]\ngrid=@Variant(\\0\\0\\0\\x7f\\xff\\xff\\xff)\n"
       "[window]\nwidth=@ByteArray(400)\nx=1, 2, 3\n",
       true},
      {"unclosed group and quote", "[view\ngrid=\"true\n", true},
      {"too large", "[view]\ngrid=true\n" + std::string(pm::kMaxSettingsFileBytes, '#'), true},
  };
  for (const Case& c : cases) {
    SaveDir::Write(dir / "damaged.conf", c.text);
    const Settings s = Settings::Load(dir / "damaged.conf");
    if (c.valuesLost) {
      EXPECT_EQ(s.Bool("view/grid"), std::nullopt) << c.name;
    }
    EXPECT_EQ(s.Int("window/width"), std::nullopt) << c.name;
    EXPECT_EQ(s.String("window/x"), std::nullopt) << c.name;
  }
  // A folder where the file should be, a file where a folder should be, no file at all.
  std::filesystem::create_directory(dir / "folder.conf");
  SaveDir::Write(dir / "plain", "x");
  for (const std::string& path :
       {dir / "folder.conf", dir / "plain/tracely.conf", dir / "missing.conf", std::string()})
    EXPECT_TRUE(Settings::Load(path).Empty()) << path;
}

TEST(Settings, ASaveThatCannotBeWrittenSaysSoAndLeavesNothingBehind) {
  SaveDir dir;
  SaveDir::Write(dir / "plain", "x");
  Settings s;
  s.SetBool("view/grid", true);
  EXPECT_FALSE(s.Save(dir / "plain/tracely.conf"));  // under a file, no folder can be made
  EXPECT_FALSE(s.Save(""));
  // A place that cannot take the file (a folder) leaves no half-written file beside it,
  // and what is there stays.
  std::filesystem::create_directory(dir / "dir.conf");
  SaveDir::Write(dir / "dir.conf/inside", "x");
  EXPECT_FALSE(s.Save(dir / "dir.conf"));
  EXPECT_EQ(SaveDir::Read(dir / "dir.conf/inside"), "x");
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"plain", "dir.conf"}));
}

// Sets an environment variable for the test's length, as it was afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Settings, TheFileLiesInTheUsersConfigurationFolder) {
  struct Case {
    const char* xdg;
    const char* home;
    std::string path;
  };
  const Case cases[] = {
      {"/cfg", "/home/u", "/cfg/tracely/tracely.conf"},
      {nullptr, "/home/u", "/home/u/.config/tracely/tracely.conf"},
      {"", "/home/u", "/home/u/.config/tracely/tracely.conf"},
      {"relative/cfg", "/home/u", "/home/u/.config/tracely/tracely.conf"},
      {nullptr, nullptr, ""},
      {"relative", "also/relative", ""},
  };
  for (const Case& c : cases) {
    const ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    const ScopedEnv home("HOME", c.home);
    EXPECT_EQ(pm::SettingsFilePath("tracely"), c.path)
        << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

TEST(Screens, AFrameLiesOnTheScreenWithEnoughOfItToTakeHoldOf) {
  const pm::Hab hab = pm::Initialize(0);
  ASSERT_TRUE(hab);
  pm::RectL screen;
  ASSERT_TRUE(pm::QueryWindowRect(pm::HWND_DESKTOP, &screen));
  ASSERT_GT(screen.xRight, 200);
  ASSERT_GT(screen.yTop, 200);
  const std::int32_t w = screen.xRight, h = screen.yTop, need = pm::kMinFrameOnScreen;
  struct Case {
    const char* name;
    pm::RectL rect;
    bool on;
  };
  const Case cases[] = {
      {"lower-left corner", {0, 0, 400, 400}, true},
      {"the whole screen and more", {-50, -50, w + 50, h + 50}, true},
      {"just enough off the right edge", {w - need, 10, w - need + 400, 410}, true},
      {"too little off the right edge", {w - need + 1, 10, w - need + 401, 410}, false},
      {"too little below the bottom", {10, -400 + need - 1, 410, need - 1}, false},
      {"just enough above the top", {10, h - need, 410, h - need + 400}, true},
      {"a small frame wholly on it", {5, 5, 25, 25}, true},
      {"a small frame half off", {-10, 5, 10, 25}, false},
      {"far away", {20000, 20000, 20400, 20400}, false},
      {"left of the screen", {-1000, 0, -600, 400}, false},
      {"no size", {10, 10, 10, 410}, false},
      {"turned inside out", {410, 410, 10, 10}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(pm::FrameLiesOnScreen(c.rect), c.on) << c.name;
  pm::Terminate(hab);
}

}  // namespace
