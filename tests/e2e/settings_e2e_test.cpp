// The choices kept between runs in the real program under Xvfb, as a person meets them: a
// run turns Grid on, makes the window larger and moves it, and quits; the next run in the
// same configuration folder opens the window there at that size with the grid drawn, and
// keeps its own place when its window is closed; a run with a folder of its own starts as
// the first run did.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/desktop.h"
#include "tests/e2e/running_copy.h"
#include "tests/files/save_dir.h"

namespace {

using namespace e2e;

constexpr QRgb kGridPel = 0x008080;  // dark cyan, which no trace has

int GridPels(const Client& client, const QImage& shot) {
  return client.Count(shot, kGridPel, 0, 0, client.width, client.height);
}

struct SettingsE2eTest : ::testing::Test {
  XDisplay display;
  SaveDir dir;     // where each run starts
  SaveDir config;  // the configuration folder that the first two runs share

  void SetUp() override { ASSERT_TRUE(display.ok()) << "no Xvfb"; }

  ::testing::AssertionResult Quit(RunningCopy& copy) const {
    if (auto chosen = copy.Menu("f", "q"); !chosen) return chosen;
    const std::optional<int> status = copy.program->WaitForExit(5s);
    if (status != 0) return ::testing::AssertionFailure() << "Quit did not end it with status 0";
    return ::testing::AssertionSuccess();
  }
};

TEST_F(SettingsE2eTest, GridAndTheWindowsPlaceAndSizeComeBackAndAFreshFolderStartsAsAFirstRun) {
  RunningCopy first;
  ASSERT_TRUE(first.Start(display, dir.path.string(), {}, config.path.string()));
  const Rect firstFrame = first.frame;
  const int firstClientWidth = first.client.width;
  const QImage firstPicture = first.client.Picture(first.firstView);
  EXPECT_EQ(GridPels(first.client, first.firstView), 0) << "the grid is off at first";

  ASSERT_TRUE(first.Menu("o", "g"));
  EXPECT_FALSE(display
                   .WaitForScreen([&](const QImage& shot) {
                     return first.client.ScalesShown(shot) && GridPels(first.client, shot) > 500;
                   })
                   .isNull())
      << "no grid after Options > Grid, " << display.KeepScreen("gridded");
  const int width = 600, height = 450;
  display.Xdotool({"windowsize", "--sync", std::to_string(first.window), std::to_string(width),
                   std::to_string(height)});
  ASSERT_TRUE(WaitFor([&] { return first.Geometry().width == width; }));
  ASSERT_TRUE(first.MoveTo(120, 60));
  ASSERT_EQ(first.frame.height, height);
  ASSERT_TRUE(Quit(first));
  EXPECT_TRUE(std::filesystem::is_regular_file(config.path / "tracely/tracely.conf"));

  RunningCopy second;
  ASSERT_TRUE(second.Start(display, dir.path.string(), {}, config.path.string()));
  const Rect place = second.frame;
  EXPECT_EQ(place.x, 120);
  EXPECT_EQ(place.y, 60);
  EXPECT_EQ(place.width, width);
  EXPECT_EQ(place.height, height);
  EXPECT_EQ(second.client.width, firstClientWidth + width - firstFrame.width);
  EXPECT_GT(GridPels(second.client, second.firstView), 500)
      << "the grid is not drawn in the next run, " << display.KeepScreen("kept_grid");
  // Closed as a window manager closes it, the run keeps its choices too.
  ASSERT_TRUE(second.MoveTo(200, 90));
  ASSERT_TRUE(display.AskToClose(second.window));
  ASSERT_EQ(second.program->WaitForExit(5s), 0);

  RunningCopy third;
  ASSERT_TRUE(third.Start(display, dir.path.string(), {}, config.path.string()));
  EXPECT_EQ(third.frame.x, 200);
  EXPECT_EQ(third.frame.y, 90);
  EXPECT_EQ(third.frame.width, width);
  ASSERT_TRUE(Quit(third));

  RunningCopy fresh;  // XDG_CONFIG_HOME at a new empty folder
  ASSERT_TRUE(fresh.Start(display, dir.path.string()));
  EXPECT_EQ(fresh.frame.x, firstFrame.x);
  EXPECT_EQ(fresh.frame.y, firstFrame.y);
  EXPECT_EQ(fresh.frame.width, firstFrame.width);
  EXPECT_EQ(fresh.frame.height, firstFrame.height);
  EXPECT_EQ(fresh.client.Picture(fresh.firstView), firstPicture)
      << "a first run looks otherwise, " << display.KeepScreen("fresh");
}

}  // namespace
