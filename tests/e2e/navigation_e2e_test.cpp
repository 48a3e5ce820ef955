// Zooming with a rubber band, going back with Backspace and fitting Y with F in the real
// program under Xvfb, on the sample file, as a person does it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "tests/e2e/desktop.h"
#include "tests/e2e/running_copy.h"
#include "tests/e2e/sample_copy.h"

namespace {

using namespace e2e;

struct NavigationE2eTest : SampleCopyTest {
  // The pointer away from the frame, so that nothing it shows over the plot is in a shot.
  void PointerAway() const { display.Xdotool({"mousemove", "--sync", "900", "100"}); }

  // The client's picture once it has settled on one with both scales shown that differs
  // from `from` (and from nothing when from is null).
  QImage NewPicture(const QImage& from) const {
    return display.WaitForScreen([&](const QImage& shot) {
      return client.ScalesShown(shot) &&
             (from.isNull() || client.Picture(shot) != client.Picture(from)) &&
             client.Count(shot, kBlue, 0, 0, client.width, client.height) > 0;
    });
  }
  QImage SamePicture(const QImage& as) const {
    return display.WaitForScreen([&](const QImage& shot) {
      return client.ScalesShown(shot) && client.Picture(shot) == client.Picture(as);
    });
  }

  // Options > Axis with the fields typed as a person would, Mag X 1, and OK.
  ::testing::AssertionResult Axis(const std::string& minX, const std::string& maxX,
                                  const std::string& minY, const std::string& maxY) const {
    if (auto chosen = Menu("o", "a"); !chosen) return chosen;
    unsigned long dialog = 0;
    if (!WaitFor([&] { return (dialog = display.FindWindow("Dialog Title", program->pid())); }))
      return ::testing::AssertionFailure() << "no Axis dialog, " << display.KeepScreen("no_axis");
    if (!display.Focus(dialog)) return ::testing::AssertionFailure() << "no focus for the dialog";
    // The fields in their tab order: Min X, Max X, Mag X, Min Y, Max Y.
    for (const std::string& text : {minX, maxX, std::string("1"), minY, maxY}) {
      display.Xdotool({"key", "ctrl+a"});
      display.Xdotool({"type", "--", text});  // "--": a minus sign is no option
      display.Xdotool({"key", "Tab"});
    }
    display.Xdotool({"key", "Return"});
    if (!WaitFor([&] { return display.FindWindow("Dialog Title", program->pid()) == 0; }))
      return ::testing::AssertionFailure() << "the dialog stayed, " << display.KeepScreen("axis");
    return ::testing::AssertionSuccess();
  }

  void Key(const std::string& key) const {
    ASSERT_TRUE(display.Focus(window));
    display.Xdotool({"key", key});
  }

  // The lowest and the highest client row with a trace pel.
  std::pair<int, int> TraceRows(const QImage& shot) const {
    int low = client.height, high = -1;
    for (int y = 0; y < client.height; ++y)
      for (int x = 0; x < client.width; ++x)
        if (client.Pixel(shot, x, y) == kBlue) {
          low = std::min(low, y);
          high = std::max(high, y);
        }
    return {low, high};
  }
};

std::string Exactly(double v, int digits) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*g", digits, v);
  return text;
}

TEST_F(NavigationE2eTest, ABandZoomsToItsLimitsBackspaceGoesBackAndFFitsY) {
  ASSERT_TRUE(Menu("f", "r"));
  const QImage read = NewPicture(firstView);
  ASSERT_FALSE(read.isNull()) << "no trace after Files > Read, " << KeepScreen("read");

  // X 0 to 20 over 400 pels: 20 pels to a unit. Y -1.5 to 1.5.
  ASSERT_EQ(client.width, 400);
  ASSERT_TRUE(Axis("0", "20", "-1.5", "1.5"));
  const QImage typed = NewPicture(read);
  ASSERT_FALSE(typed.isNull()) << KeepScreen("typed");

  // The band from client pel (100, h/4) to (300, 3h/4): x 5 to 15, and y where those rows
  // lie, as float.
  const int rowLow = client.height / 4, rowHigh = client.height * 3 / 4;
  const auto yAt = [&](int row) {
    return static_cast<float>(-1.5 + (1.5 - -1.5) * row / client.height);
  };
  const QPoint from = client.Pel(100, rowLow), to = client.Pel(300, rowHigh);
  display.Drag(from.x(), from.y(), to.x(), to.y());
  PointerAway();
  // Not the band's white outline, which a shot taken before the release is served still
  // shows: the zoomed picture, whose only white pels are the scales' along the edges.
  const QImage banded = display.WaitForScreen([&](const QImage& shot) {
    return client.ScalesShown(shot) && client.Picture(shot) != client.Picture(typed) &&
           client.Count(shot, kBlue, 0, 0, client.width, client.height) > 0 &&
           client.Count(shot, kWhite, 25, 25, client.width, client.height) == 0;
  });
  ASSERT_FALSE(banded.isNull()) << "the band zoomed nothing, " << KeepScreen("banded");

  Key("BackSpace");
  EXPECT_FALSE(SamePicture(typed).isNull())
      << "Backspace did not give back the view before the band, " << KeepScreen("back1");

  // F from here: the sine, -1 to 1, fills the plot but for 2 % at each end.
  const auto [lowBefore, highBefore] = TraceRows(typed);
  EXPECT_GT(lowBefore, client.height / 10);
  Key("f");
  const QImage fitted = NewPicture(typed);
  ASSERT_FALSE(fitted.isNull()) << "F changed nothing, " << KeepScreen("fitted");
  const auto [low, high] = TraceRows(fitted);
  EXPECT_LE(low, client.height * 4 / 100) << KeepScreen("fitted_rows");
  EXPECT_GE(high, client.height * 96 / 100);
  EXPECT_GT(low, 0) << "a margin below the trace";
  EXPECT_LT(high, client.height - 1) << "a margin above it";

  Key("BackSpace");  // before F
  EXPECT_FALSE(SamePicture(typed).isNull()) << KeepScreen("back2");
  Key("BackSpace");  // before the Axis dialog: the view of the read
  EXPECT_FALSE(SamePicture(read).isNull())
      << "not the first view pixel for pixel, " << KeepScreen("back3");

  // The band's limits typed into the Axis dialog show what the band showed: the same end
  // labels on both scales, and the same picture.
  ASSERT_TRUE(Axis("5", "15", Exactly(yAt(rowLow), 9), Exactly(yAt(rowHigh), 9)));
  EXPECT_FALSE(SamePicture(banded).isNull())
      << "the band's view is not that of its limits, " << KeepScreen("band_limits");
}

}  // namespace
