// Zooms, pans, Fit Y, the rubber band and going back, driven through the client window
// procedure as the keys and the mouse drive them, with what reaches the drawing thread.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "display/view_scroll_bar.h"
#include "platform/input.h"
#include "platform/params.h"
#include "platform/resource_types.h"
#include "resources/ids.h"
#include "shell/navigation.h"
#include "tests/shell/client_fixture.h"

namespace {

using namespace clienttest;

// X 0..100 in 201 rows, y = x / 10: the data's Y is 0..10.
struct NavigationTest : ClientFixture {
  // The base sets up the plot and the windows, so it runs first. The client must also be shown
  // before its width and height are read, since the tests turn pels into data values with them.
  void SetUp() override {
    ClientFixture::SetUp();
    for (int r = 0; r <= 200; ++r) {
      // Row 200 gives X 100 and Y 10, and each step of 0.5 in X adds 0.05 to Y, so the Y range of
      // a window follows from its X range.
      ASSERT_TRUE(plot->AddValue(r, 0, r * 0.5));
      ASSERT_TRUE(plot->AddValue(r, 1, r * 0.05));
    }
    ShowTheClientPainted();
    width = NavClientWidth();
    height = NavClientHeight();
    ASSERT_GT(width, 100);
    ASSERT_GT(height, 100);
  }

  // Installs x 20..70 and y 0..10 as the Axis dialog would, at the given magnification.
  void Show(float magX = 1.0f) {
    // In order: lowest X and Y, highest X and Y, then the magnifications. At magnification 2 only
    // half the X range fits the client, 20 to 45, and the rest is reached by scrolling.
    AxisLimits limits{20.0, 0.0f, 70.0, 10.0f, magX, 1.0f, 0.0f, 0.0f};
    // Ownership of the record passes to SetAxisLimits. Views installed this way do not enter the
    // history, so only the moves under test are counted there.
    SetAxisLimits(std::make_unique<AxisLimits>(limits));
    // Both queues are emptied, so that the next look finds only what the test itself caused.
    TakeForDrawing();
    TakeBandAndFit();
  }

  // Returns the procedure's answer, which is 1 for a key that it used.
  pm::MResult Key(std::uint16_t virtualKey, std::uint16_t held = 0) {
    return pm::SendMsg(App.hwndClient, pm::WM_CHAR,
                       pm::MpFromKeyFlags(pm::KC_VIRTUALKEY | held, 1, 0),
                       pm::MpFromKey(0, virtualKey));
  }
  pm::MResult Char(char c, std::uint16_t held = 0) {
    // The cast to an unsigned byte keeps a character above 127 from being widened with its sign.
    return pm::SendMsg(App.hwndClient, pm::WM_CHAR, pm::MpFromKeyFlags(pm::KC_CHAR | held, 1, 0),
                       pm::MpFromKey(static_cast<std::uint8_t>(c), 0));
  }
  // Positive notches turn the wheel away from the user; the held keys travel beside them in mp2.
  void Wheel(pm::PointL at, int notches, std::uint16_t held = 0) {
    pm::SendMsg(App.hwndClient, pm::WM_MOUSEWHEEL, pm::MpFromPoint(at),
                pm::MpFromWheel(static_cast<std::int16_t>(notches), held));
  }
  pm::MResult Mouse(pm::Msg msg, pm::PointL at) {
    return pm::SendMsg(App.hwndClient, msg, pm::MpFromPoint(at), 0);
  }
  pm::MResult Command(std::uint16_t id) {
    return pm::SendMsg(App.hwndClient, pm::WM_COMMAND, pm::MpFromCommand(id), 0);
  }

  // The one new view handed to the drawing thread since the last look.
  AxisLimits OnlyNewLimits() {
    const auto taken = TakeForDrawing();
    EXPECT_EQ(taken.size(), 1u);
    if (taken.empty() || taken[0].msg != UM_SCALE) {
      ADD_FAILURE() << "no UM_SCALE";
      // An empty record lets the calling test go on to fail its own checks instead of reading past
      // the end of the list.
      return {};
    }
    return taken[0].limits;
  }
  // UM_BAND and UM_FITY, which the fixture's look leaves in the queue.
  std::vector<pm::Qmsg> TakeBandAndFit() {
    std::vector<pm::Qmsg> taken;
    // The filter is a range of message numbers, so UM_BAND must not be above UM_FITY, and any
    // message numbered between them would be taken too.
    pm::Qmsg m;
    while (pm::PeekMsg(App.habMain, &m, {}, UM_BAND, UM_FITY, pm::PM_REMOVE)) taken.push_back(m);
    return taken;
  }

  std::int32_t width = 0;
  std::int32_t height = 0;
};

// X is kept in doubles and Y in floats, hence the looser tolerance for Y. A magnification of 1 is
// part of the check: the window shown has become the whole range of the new view.
void ExpectLimits(const AxisLimits& got, double minX, double maxX, float minY, float maxY) {
  EXPECT_NEAR(got.MinX, minX, 1e-9);
  EXPECT_NEAR(got.MaxX, maxX, 1e-9);
  EXPECT_NEAR(got.MinY, minY, 1e-5);
  EXPECT_NEAR(got.MaxY, maxY, 1e-5);
  EXPECT_EQ(got.MagX, 1.0f);
}

TEST_F(NavigationTest, TheWheelAndTheKeysZoomAndPanFromTheViewShown) {
  // x 20..70 at Mag X 1; the middle of the client shows x 45 and y 5.
  const double in = 1.0 / 1.25;
  struct Case {
    const char* name;
    // Held as a function because the action must run after Show has reset the view, not when the
    // table is built.
    std::function<void()> act;
    double minX, maxX;
    float minY, maxY;
  };
  const Case cases[] = {
      {"wheel away: X in around the pointer",
       [&] {
         // The pointer is over x 45, which stays in place: the half width of 25 shrinks by 1.25 to
         // 20, giving 25..65.
         Wheel({width / 2, 10}, 1);
       },
       45 - 25 * in, 45 + 25 * in, 0, 10},
      {"wheel towards: X out",
       [&] {
         // Two notches multiply the width by 1.25 twice, 1.5625 in all: 25 becomes 39.0625 on each
         // side of 45.
         Wheel({width / 2, 10}, -2);
       },
       45 - 25 * 1.5625, 45 + 25 * 1.5625, 0, 10},
      {"Ctrl+wheel: Y around the pointer",
       [&] {
         // With Ctrl the same factor works on Y alone: 5 on each side of 5 becomes 4, giving 1..9.
         Wheel({10, height / 2}, 1, pm::KC_CTRL);
       },
       20, 70, static_cast<float>(5 - 5 * in), static_cast<float>(5 + 5 * in)},
      {"Shift+wheel away: a tenth to the left",
       [&] {
         // The range is 50 wide, so a tenth moves it by 5 and keeps its width.
         Wheel({10, 10}, 1, pm::KC_SHIFT);
       },
       15, 65, 0, 10},
      {"+ zooms X in around the middle", [&] { Char('+'); }, 45 - 25 * in, 45 + 25 * in, 0, 10},
      {"= is +", [&] { Char('='); }, 45 - 25 * in, 45 + 25 * in, 0, 10},
      {"- zooms X out", [&] { Char('-'); }, 45 - 25 * 1.25, 45 + 25 * 1.25, 0, 10},
      {"Ctrl+Right", [&] { Key(pm::VK_RIGHT, pm::KC_CTRL); }, 25, 75, 0, 10},
      {"Ctrl+Left", [&] { Key(pm::VK_LEFT, pm::KC_CTRL); }, 15, 65, 0, 10},
      {"Ctrl+Home: to the start of the data", [&] { Key(pm::VK_HOME, pm::KC_CTRL); }, 0, 50, 0, 10},
      {"Ctrl+End: to its end", [&] { Key(pm::VK_END, pm::KC_CTRL); }, 50, 100, 0, 10},
      {"Home: the whole data", [&] { Key(pm::VK_HOME); }, 0, 100, 0, 10},
      {"Options > Whole data", [&] { Command(IDM_WHOLE_DATA); }, 0, 100, 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts again from x 20..70, so the order of the table does not matter.
    Show();
    c.act();
    ExpectLimits(OnlyNewLimits(), c.minX, c.maxX, c.minY, c.maxY);
  }
  EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(NavigationTest, ZoomsStartFromTheScrolledWindowAtItsMagnification) {
  Show(2.0f);  // x 20..45 shown at position 0; page step 25
  ASSERT_EQ(Key(pm::VK_RIGHT), 1u);
  ASSERT_EQ(Key(pm::VK_PAGEDOWN), 1u);
  auto taken = TakeForDrawing();
  ASSERT_EQ(taken.size(), 2u);
  // One line step gives 1, and the page of 25 added to it gives 26.
  EXPECT_EQ(ScrollPositionOf(taken[0].message), 1u);
  EXPECT_EQ(ScrollPositionOf(taken[1].message), 26u);
  ASSERT_EQ(Key(pm::VK_PAGEUP), 1u);
  ASSERT_EQ(Key(pm::VK_LEFT), 1u);
  ASSERT_EQ(Key(pm::VK_LEFT), 1u);
  taken = TakeForDrawing();
  ASSERT_EQ(taken.size(), 3u);
  EXPECT_EQ(ScrollPositionOf(taken[2].message), 0u) << "as the scroll bar's arrow, from 1 to 0";
  ASSERT_EQ(Key(pm::VK_RIGHT), 1u);
  TakeForDrawing();
  // Position 1 shows x 21..46: Ctrl+Right moves that by 2.5 and installs it at Mag X 1.
  Key(pm::VK_RIGHT, pm::KC_CTRL);
  ExpectLimits(OnlyNewLimits(), 23.5, 48.5, 0, 10);
  // The window shown has become the whole range, so nothing is left to scroll and the bar starts
  // again at 0.
  EXPECT_EQ(QueryScrollWords().ScrollPos, 0u);
}

TEST_F(NavigationTest, BackspaceGoesBackThroughEveryViewWithItsScrollPositionUntilNewData) {
  Show(2.0f);
  Key(pm::VK_RIGHT);
  Key(pm::VK_RIGHT);
  Key(pm::VK_RIGHT);  // position 3: x 23..48
  Char('+');          // x 23 + 2.5 .. 48 - 2.5
  Char('f');          // Y to the values there
  TakeForDrawing();
  // Fit Y travels as UM_FITY and not as UM_SCALE, so it has to be looked for separately.
  const auto fitted = TakeBandAndFit();
  ASSERT_EQ(fitted.size(), 1u);
  EXPECT_EQ(fitted[0].msg, UM_FITY);
  // Two views to go back to, the one before the zoom and the one before Fit Y; the three scroll
  // steps added none.
  ASSERT_EQ(ViewHistorySize(), 2u);

  ASSERT_EQ(Key(pm::VK_BACKSPACE), 1u);  // to before Fit Y
  // The zoom took a tenth of the 25 shown off each side, 23..48 to 25.5..45.5; only the fitted Y
  // is undone here.
  ExpectLimits(OnlyNewLimits(), 25.5, 45.5, 0, 10);
  ASSERT_EQ(Key(pm::VK_BACKSPACE), 1u);  // to before the zoom: Mag X 2 at position 3
  const auto taken = TakeForDrawing();
  // The limits come first and the position second, because position 3 has its meaning only within
  // the range 20..70 at magnification 2.
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].msg, UM_SCALE);
  EXPECT_EQ(taken[0].limits.MinX, 20.0);
  EXPECT_EQ(taken[0].limits.MaxX, 70.0);
  EXPECT_EQ(taken[0].limits.MagX, 2.0f);
  EXPECT_EQ(taken[1].msg, UM_SCROLL);
  EXPECT_EQ(ScrollPositionOf(taken[1].message), 3u);
  EXPECT_EQ(QueryScrollWords().ScrollPos, 3u);
  Key(pm::VK_BACKSPACE);
  EXPECT_TRUE(TakeForDrawing().empty()) << "nothing more to go back to";

  // New data forgets the views: Read of a file, Cut, Paste.
  for (const std::uint16_t command : {IDM_READ, IDM_CUT, IDM_PASTE}) {
    SCOPED_TRACE(command);
    // Make one view to go back to, so that the command has something to forget.
    Char('+');
    ASSERT_EQ(ViewHistorySize(), 1u);
    App.DataFileName = TRACELY_SAMPLE_FILE;
    Command(command);
    EXPECT_EQ(ViewHistorySize(), 0u);
    // Read leaves an open file that no file thread will take over here; Cut and Paste leave none.
    if (App.DataFile) std::fclose(App.DataFile);
    App.DataFile = nullptr;
    App.FileState = FS_IDLE;
    TakeForDrawing();
  }
  App.DataFileName = "DUDOZE.DAT";
}

TEST_F(NavigationTest, FitYKeepsXAndTheScrollPositionAndAutoFitFollowsEveryMove) {
  Show(2.0f);
  Key(pm::VK_RIGHT);  // position 1: x 21..46, where y is 2.1..4.6
  TakeForDrawing();
  Command(IDM_FIT_Y);
  EXPECT_TRUE(TakeForDrawing().empty()) << "no new limits, no scroll";
  auto fit = TakeBandAndFit();
  ASSERT_EQ(fit.size(), 1u);
  // The margin of 0.05 is a fiftieth of the 2.5 between the lowest and highest value shown.
  EXPECT_FLOAT_EQ(FitYOf(fit[0]).minY, 2.1f - 0.05f);
  EXPECT_FLOAT_EQ(FitYOf(fit[0]).maxY, 4.6f + 0.05f);
  const AxisLimits inForce = LimitsInForce();
  // Fit Y replaces only the Y limits in force; the X range, its magnification and the position
  // stay.
  EXPECT_EQ(inForce.MagX, 2.0f);
  EXPECT_EQ(inForce.MinX, 20.0);
  EXPECT_FLOAT_EQ(inForce.MinY, 2.05f);
  EXPECT_EQ(QueryScrollWords().ScrollPos, 1u);

  Command(IDM_AUTO_FIT_Y);
  ASSERT_TRUE(AutoFitY());
  Key(pm::VK_RIGHT, pm::KC_CTRL);  // x 23.5..48.5 at Mag X 1, y fitted in the same record
  ExpectLimits(OnlyNewLimits(), 23.5, 48.5, 2.35f - 0.05f, 4.85f + 0.05f);
  // The new view already holds the fitted Y, so no separate UM_FITY may follow it.
  EXPECT_TRUE(TakeBandAndFit().empty());
  Key(pm::VK_RIGHT);  // a step is a fiftieth of the range: x 24..49
  ASSERT_EQ(TakeForDrawing().size(), 1u);
  // A scroll keeps the limits record, so here the fit has to come as its own message.
  fit = TakeBandAndFit();
  ASSERT_EQ(fit.size(), 1u);
  EXPECT_FLOAT_EQ(FitYOf(fit[0]).minY, 2.4f - 0.05f);
  EXPECT_FLOAT_EQ(FitYOf(fit[0]).maxY, 4.9f + 0.05f);
  // The same command switches the option off again, so it does not stay on for the tests that
  // follow.
  Command(IDM_AUTO_FIT_Y);
  EXPECT_FALSE(AutoFitY());
}

TEST_F(NavigationTest, ABandCapturesTheMouseAndZoomsToItsEdgesOrIsAClick) {
  Show();
  const pm::PointL from{width / 4, height / 4};
  const pm::PointL to{width / 2, height / 2 + 10};
  EXPECT_EQ(Mouse(pm::WM_BUTTON1DOWN, from), 1u);
  EXPECT_EQ(pm::QueryCapture(pm::HWND_DESKTOP), App.hwndClient);
  Mouse(pm::WM_MOUSEMOVE, {to.x, -40});  // below the client: held at its edge
  auto band = TakeBandAndFit();
  // One message for one move: the press alone draws nothing.
  ASSERT_EQ(band.size(), 1u);
  ASSERT_TRUE(BandOf(band[0]));
  EXPECT_EQ(BandOf(band[0])->a, from);
  EXPECT_EQ(BandOf(band[0])->b, (pm::PointL{to.x, 0}));
  Mouse(pm::WM_MOUSEMOVE, to);
  Mouse(pm::WM_BUTTON1UP, to);
  EXPECT_FALSE(pm::QueryCapture(pm::HWND_DESKTOP));
  band = TakeBandAndFit();
  ASSERT_EQ(band.size(), 2u);
  EXPECT_FALSE(BandOf(band[1])) << "the band is taken away";
  // Turns a pel into a data value from the same whole-number positions the mouse used, so a width
  // that is no multiple of 4 needs no allowance.
  const auto x = [&](std::int32_t pel) { return 20.0 + 50.0 * pel / width; };
  const auto y = [&](std::int32_t pel) { return static_cast<float>(10.0 * pel / height); };
  ExpectLimits(OnlyNewLimits(), x(from.x), x(to.x), y(from.y), y(to.y));

  // 3 by 3 pels: a click, which changes no view.
  Show();
  Mouse(pm::WM_BUTTON1DOWN, from);
  EXPECT_EQ(Mouse(pm::WM_BUTTON1UP, {from.x + 3, from.y - 3}), 0u);
  EXPECT_TRUE(TakeForDrawing().empty());
  // A click must give the mouse back as well, or every later click would still go to the client.
  EXPECT_FALSE(pm::QueryCapture(pm::HWND_DESKTOP));

  // Escape ends the band; the release then zooms nothing.
  Mouse(pm::WM_BUTTON1DOWN, from);
  Mouse(pm::WM_MOUSEMOVE, to);
  Key(pm::VK_ESC);
  EXPECT_FALSE(pm::QueryCapture(pm::HWND_DESKTOP));
  band = TakeBandAndFit();
  ASSERT_FALSE(band.empty());
  // The last message carries no band, which takes the drawn one off the screen.
  EXPECT_FALSE(BandOf(band.back()));
  Mouse(pm::WM_BUTTON1UP, to);
  EXPECT_TRUE(TakeForDrawing().empty());
  EXPECT_EQ(ViewHistorySize(), 1u) << "only the first band made a view";
}

TEST_F(NavigationTest, WhileAScaleIsPickedUpButton1DrawsNoBand) {
  // Sent directly, in place of the press on a scale that would post it.
  pm::SendMsg(App.hwndClient, UM_PICKUP, pm::MpFromShorts(XSCALE_ID, 0), 0);
  ASSERT_EQ(PickedScale(), XSCALE_ID);
  Mouse(pm::WM_BUTTON1DOWN, {50, 50});
  Mouse(pm::WM_MOUSEMOVE, {200, 150});
  EXPECT_TRUE(TakeBandAndFit().empty());
  EXPECT_EQ(Mouse(pm::WM_BUTTON1UP, {200, 150}), 1u) << "the release drops the scale";
  EXPECT_EQ(PickedScale(), kNoScalePicked);
  // Dropping the scale may give the drawing thread other work; only a new view is ruled out.
  for (const auto& d : TakeForDrawing()) EXPECT_NE(d.msg, UM_SCALE);
}

}  // namespace
