// The scale windows on real pels, on the test's thread as the main thread: their
// geometry, ticks and labels, pick-up and drop, the copies beneath them around every
// change, and their failure messages.
#include "display/scale_windows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iomanip>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/report.h"
#include "app/scale_messages.h"
#include "display/grid.h"
#include "display/test_state.h"
#include "platform/dialogs.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/params.h"
#include "platform/resources.h"
#include "platform/simulate.h"
#include "platform/windows.h"
#include "resources/resources.h"
#include "tests/app/message_capture.h"
#include "tests/display/scale_windows_fixture.h"

namespace {

using namespace scaletest;

struct ScaleWindowsTest : ScaleFixture {
  MessageCapture capture;
  pm::Hwnd x, y;

  void SetUp() override {
    ScaleFixture::SetUp();
    ResetDisplayState();
    ASSERT_TRUE(RegisterScaleClass(App.habMain));
    y = CreateScale(App.hwndClient, YSCALE_ID);
    x = CreateScale(App.hwndClient, XSCALE_ID);
    ASSERT_TRUE(x && y);
    App.hwndXScale = x;
    App.hwndYScale = y;
    // New scales paint their marks at once; the client's first repaint covers them.
    PaintPattern(ClientRect());
  }
  pm::WindowPos Pos(pm::Hwnd hwnd) {
    pm::WindowPos pos;
    EXPECT_TRUE(pm::QueryWindowPos(hwnd, &pos));
    return pos;
  }
  void Fill(std::int32_t color) { ASSERT_TRUE(pm::FillRect(App.hpsClient, ClientRect(), color)); }
  // A new client size, as the drawing thread passes it on to the scales.
  void ResizeClient(std::int32_t cx, std::int32_t cy) {
    ASSERT_TRUE(pm::SetWindowPos(App.hwndFrame, {}, 0, 0, cx, cy, pm::SWP_SIZE | pm::SWP_NOREDRAW));
    ASSERT_EQ(ClientRect(), (pm::RectL{0, 0, cx, cy}));
  }
  void SizeScales() {
    EXPECT_EQ(pm::SendMsg(x, UM_SIZE, 0, 0), 1u);
    EXPECT_EQ(pm::SendMsg(y, UM_SIZE, 0, 0), 1u);
  }
  // What the client does on a button-1 release while a scale is picked up.
  void DropAt(std::int16_t px, std::int16_t py) {
    HideScales();
    const pm::Hwnd picked = FindPickedScale();
    ASSERT_TRUE(picked);
    EXPECT_TRUE(SendDropTo(picked, {px, py}));
    ShowScales();
    RepaintScales();
  }
  // The positions along a scale where the pel at distance d across it is white.
  std::set<std::int32_t> WhiteAlong(std::uint16_t id, std::int32_t d) {
    const ScaleRecord& r = ScaleRecordOf(id);
    std::set<std::int32_t> at;
    const std::int32_t length = id == XSCALE_ID ? r.cx : r.cy;
    for (std::int32_t a = 0; a < length; ++a) {
      const pm::PointL p =
          id == XSCALE_ID ? pm::PointL{r.xPos + a, r.yPos + d} : pm::PointL{r.xPos + d, r.yPos + a};
      if (Pixel(p) == kWhite) at.insert(a);
    }
    return at;
  }
  // Serves the main thread until a scale's UM_PICKUP arrives; its mp1.
  std::optional<pm::MParam> AwaitPickUp() {
    std::optional<pm::MParam> id;
    pm::Qmsg m;
    layertest::ServeUntil([&] {
      if (pm::PeekMsg(App.habMain, &m, {}, UM_PICKUP, UM_PICKUP, pm::PM_REMOVE)) id = m.mp1;
      return id.has_value();
    });
    return id;
  }
  // The green pels of the client within area.
  std::vector<pm::PointL> Green(const pm::RectL& area) {
    std::vector<pm::PointL> green;
    for (std::int32_t py = area.yBottom; py < area.yTop; ++py)
      for (std::int32_t px = area.xLeft; px < area.xRight; ++px)
        if (Pixel({px, py}) == kGreen) green.push_back({px, py});
    return green;
  }
};

std::set<std::int32_t> Ticks(std::int32_t length) {
  std::set<std::int32_t> ticks;
  for (int i = 0; i < 16; ++i) ticks.insert(static_cast<std::int32_t>(length / 16.0 * i));
  return ticks;
}

TEST_F(ScaleWindowsTest, ScalesLieAlongTheClientsBottomAndLeftEdgesAndFollowItsSize) {
  EXPECT_EQ(CreatedScaleCount(), 2);
  struct Case {
    std::int32_t cx, cy;
  };
  for (const Case c : {Case{400, 300}, Case{400, 367}, Case{250, 120}}) {
    SCOPED_TRACE(testing::Message() << c.cx << " by " << c.cy);
    ResizeClient(c.cx, c.cy);
    SizeScales();
    const pm::WindowPos px = Pos(x), py = Pos(y);
    EXPECT_EQ((pm::RectL{px.x, px.y, px.cx, px.cy}), (pm::RectL{0, 0, c.cx, 20}));
    EXPECT_EQ((pm::RectL{py.x, py.y, py.cx, py.cy}), (pm::RectL{0, 0, 20, c.cy}));
    EXPECT_EQ(ScaleRecordOf(XSCALE_ID).rclWindow, (pm::RectL{0, 0, c.cx, 20}));
    EXPECT_EQ(ScaleRecordOf(YSCALE_ID).rclWindow, (pm::RectL{0, 0, 20, c.cy}));
  }
}

// An axis across the middle and sixteen ticks of 3 pels from i / 16 of the length,
// truncated: 0, 25, ..., 375 along 400 pels, 0, 22, 45, 68, ..., 344 along 367.
TEST_F(ScaleWindowsTest, APaintDrawsTheAxisAndSixteenTicksAtSixteenthsOfTheLength) {
  ResizeClient(400, 367);
  SizeScales();
  ASSERT_EQ(Ticks(400).count(375), 1u);
  ASSERT_EQ(Ticks(367).count(344), 1u);
  ASSERT_EQ(Ticks(367).count(68), 1u);
  for (const std::uint16_t id : {XSCALE_ID, YSCALE_ID}) {
    SCOPED_TRACE(id == XSCALE_ID ? "XScale" : "YScale");
    Fill(pm::CLR_BLACK);
    ASSERT_TRUE(pm::InvalidateRect(ScaleRecordOf(id).hwnd, nullptr, false));  // painted at once
    const std::int32_t length = id == XSCALE_ID ? 400 : 367;
    std::set<std::int32_t> axis;
    for (std::int32_t a = 0; a < length; ++a) axis.insert(a);
    EXPECT_EQ(WhiteAlong(id, 10), axis);
    for (const std::int32_t d : {11, 12, 13}) EXPECT_EQ(WhiteAlong(id, d), Ticks(length)) << d;
    EXPECT_TRUE(WhiteAlong(id, 14).empty());
    EXPECT_TRUE(WhiteAlong(id, 9).empty());
  }
}

// The minimum at (20, 0), the maximum ending 10 pels before the right edge; the Y
// labels from the left edge, cut at the window's edge.
TEST_F(ScaleWindowsTest, TheEndValuesAreDrawnInGreenAtTheEndsAndClippedToTheWindow) {
  const AxisLimits limits{0.0f, -2.0f, 0.5f, 1000000.0f, 1.0f, 1.0f, 0.0f, 0.0f};
  EXPECT_TRUE(SendScaleTo(x, limits));
  EXPECT_TRUE(SendScaleTo(y, limits));
  Fill(pm::CLR_BLACK);
  EXPECT_EQ(pm::SendMsg(x, UM_SHOW, 0, 0), 1u);

  const std::vector<pm::PointL> low = Green({0, 0, 100, 20});
  ASSERT_FALSE(low.empty());
  const auto [left, leftEnd] = std::minmax_element(
      low.begin(), low.end(), [](pm::PointL a, pm::PointL b) { return a.x < b.x; });
  EXPECT_GE(left->x, 20);
  EXPECT_LE(left->x, 22);
  EXPECT_LT(leftEnd->x, 20 + 8);  // one digit
  const std::vector<pm::PointL> high = Green({100, 0, kWidth, 20});
  ASSERT_FALSE(high.empty());
  const auto [first, last] = std::minmax_element(
      high.begin(), high.end(), [](pm::PointL a, pm::PointL b) { return a.x < b.x; });
  EXPECT_LT(last->x, kWidth - 10);
  EXPECT_GE(last->x, kWidth - 13);
  EXPECT_GE(first->x, kWidth - 10 - 24);  // "0.5": three characters

  Fill(pm::CLR_BLACK);
  EXPECT_EQ(pm::SendMsg(y, UM_SHOW, 0, 0), 1u);
  // "1e+06" is far wider than 20 pels: what passes the edge is not drawn.
  EXPECT_FALSE(Green({0, kHeight - 25, 20, kHeight - 5}).empty());
  EXPECT_TRUE(Green({20, kHeight - 25, 60, kHeight - 5}).empty());
  EXPECT_FALSE(Green({0, 4, 20, 20}).empty());
}

// With the grid shown the X scale also writes the grid's round values, each centred on
// its line and clear of the end labels; the Y scale keeps its end labels alone. Hidden
// again, the scale shows its end labels only.
TEST_F(ScaleWindowsTest, WithTheGridShownTheXScaleLabelsRoundValuesBetweenItsEnds) {
  const AxisLimits limits{0.0, -2.0f, 100.0, 1000.0f, 1.0f, 1.0f, 0.0f, 0.0f};
  EXPECT_TRUE(SendScaleTo(x, limits));
  EXPECT_TRUE(SendScaleTo(y, limits));
  // The columns of the X scale that hold green pels, and of the Y scale's top rows.
  auto greenColumns = [&] {
    std::set<std::int32_t> columns;
    for (const pm::PointL p : Green({0, 0, kWidth, 20})) columns.insert(p.x);
    return columns;
  };
  auto showBoth = [&] {
    Fill(pm::CLR_BLACK);
    EXPECT_EQ(pm::SendMsg(x, UM_SHOW, 0, 0), 1u);
    const std::set<std::int32_t> columns = greenColumns();
    Fill(pm::CLR_BLACK);
    EXPECT_EQ(pm::SendMsg(y, UM_SHOW, 0, 0), 1u);
    return std::pair{columns, Green({0, 20, 20, kHeight})};
  };
  const auto [endsOnly, yAlone] = showBoth();
  SetGridShown(true);
  const auto [withGrid, yWithGrid] = showBoth();
  SetGridShown(false);
  EXPECT_EQ(yWithGrid.size(), yAlone.size());
  // "0" lies left of x = 100, "100" right of it.
  ASSERT_TRUE(!endsOnly.empty() && *endsOnly.begin() < 100 && *endsOnly.rbegin() >= 100);
  const std::int32_t minRight = *std::prev(endsOnly.lower_bound(100));
  const std::int32_t maxLeft = *endsOnly.lower_bound(100);
  // 0 to 100 on 400 pels: lines every 20 units, 80 pels apart.
  for (const std::int32_t line : {80, 160, 240, 320}) {
    SCOPED_TRACE(line);
    std::vector<std::int32_t> around;
    for (const std::int32_t c : withGrid)
      if (c > line - 30 && c < line + 30) around.push_back(c);
    ASSERT_FALSE(around.empty());
    EXPECT_NEAR((around.front() + around.back()) / 2.0, line, 3.0);  // centred on the line
  }
  // The end labels are as before, with a gap to the round values.
  for (const std::int32_t c : endsOnly) EXPECT_TRUE(withGrid.count(c)) << c;
  for (std::int32_t c = minRight + 1; c <= minRight + kLabelGap; ++c)
    EXPECT_FALSE(withGrid.count(c)) << c;
  for (std::int32_t c = maxLeft - kLabelGap; c < maxLeft; ++c) EXPECT_FALSE(withGrid.count(c)) << c;
  const auto [endsAgain, yAgain] = showBoth();
  EXPECT_EQ(endsAgain, endsOnly);
}

TEST(ScaleLabelTest, EndValuesAreWrittenAsPercentGInTheCLocale) {
  const std::pair<float, std::string> cases[] = {
      {0.0f, "0"},           {0.5f, "0.5"},
      {1000000.0f, "1e+06"}, {-2.5e-5f, "-2.5e-05"},
      {123456.7f, "123457"}, {100000.0f, "100000"},
      {-1.25f, "-1.25"},     {std::numeric_limits<float>::infinity(), "inf"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatLabel(value).text, text) << value;
}

// Ends that "%g" tells apart keep it; others get the digits it takes, in the shorter form.
TEST(ScaleLabelTest, XEndsThatPercentGMergesGetTheDigitsToTellThemApart) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double min, max;
    const char *minText, *maxText;
  };
  const Case cases[] = {
      {0, 0.5, "0", "0.5"},
      {0, 1e6, "0", "1e+06"},
      {1703400000.0, 1703400010.0, "1703400000", "1703400010"},
      {-1703400010.0, -1703400000.0, "-1703400010", "-1703400000"},
      {1703400000.0, 1703400000.4, "1703400000", "1703400000.4"},
      {1703400000.001, 1703400000.002, "1703400000.001", "1703400000.002"},
      {0.1, 0.1000001, "0.1", "0.1000001"},
      {1e-7, 1.0000001e-7, "1e-07", "1.0000001e-07"},  // the plain form would be longer
      {1e20, 1.0000001e20, "1e+20", "1.0000001e+20"},
      {1.0, std::nextafter(1.0, 2.0), "1", "1.0000000000000002"},
      {5, 5, "5", "5"},  // one value: nothing to tell apart
      {-kInf, kInf, "-inf", "inf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::setprecision(17) << c.min << " to " << c.max);
    const XLabelTexts labels = FormatXLabels(c.min, c.max);
    EXPECT_STREQ(labels.min.text, c.minText);
    EXPECT_STREQ(labels.max.text, c.maxText);
  }
}

// The drag as the client completes it: both scales hidden (Y first, then X), the drop,
// both shown and repainted. The scales overlap in the corner, where the Y scale's
// copy holds the X scale's marks; no mark of either stays behind at its old place.
TEST_F(ScaleWindowsTest, ADraggedScaleMovesAlongItsAxisOnlyAndLeavesNoGhost) {
  ShowScales();
  const pm::Hptr move = pm::QuerySysPointer(pm::HWND_DESKTOP, pm::SPTR_MOVE, false);
  const pm::Hptr arrow = pm::QuerySysPointer(pm::HWND_DESKTOP, pm::SPTR_ARROW, false);
  ASSERT_TRUE(pm::simulate::MouseDown(App.hwndFrame, {200, 10}));
  EXPECT_EQ(AwaitPickUp(), std::optional<pm::MParam>{XSCALE_ID});
  EXPECT_EQ(App.CurrentPointer, move);
  EXPECT_EQ(pm::QueryPointer(pm::HWND_DESKTOP), move);
  // A release over the scale itself leaves it picked up.
  ASSERT_TRUE(pm::simulate::MouseUp(App.hwndFrame, {200, 10}));
  EXPECT_TRUE(layertest::ServeUntil([&] { return App.CurrentPointer == arrow; }));
  EXPECT_EQ(FindPickedScale(), x);

  DropAt(150, 200);
  EXPECT_EQ(FindPickedScale(), pm::Hwnd{});
  EXPECT_EQ(Pos(x).x, 0);
  EXPECT_EQ(Pos(x).y, 200);
  EXPECT_EQ(Pos(x).cx, kWidth);
  const pm::RectL oldXOutsideY{20, 0, kWidth, 20};
  EXPECT_TRUE(OffPattern(oldXOutsideY).empty()) << Describe(OffPattern(oldXOutsideY));
  EXPECT_FALSE(OffPattern({0, 200, kWidth, 220}).empty());  // drawn at its new place

  ASSERT_TRUE(pm::simulate::MouseDown(App.hwndFrame, {10, 150}));
  EXPECT_EQ(AwaitPickUp(), std::optional<pm::MParam>{YSCALE_ID});
  DropAt(150, 120);
  EXPECT_EQ(Pos(y).x, 150);
  EXPECT_EQ(Pos(y).y, 0);
  EXPECT_EQ(Pos(y).cy, kHeight);

  HideScales();
  EXPECT_TRUE(OffPattern(ClientRect()).empty()) << Describe(OffPattern(ClientRect()));
  EXPECT_TRUE(capture.Messages().empty());
}

// A scale that grows covers pels its bitmap does not hold: the client repaints them,
// hiding both scales before and showing them after, and every pel comes back. A
// dragged scale keeps its place.
TEST_F(ScaleWindowsTest, AScaleThatGrowsHasTheClientRepaintWhatItCoversNow) {
  ShowScales();
  EXPECT_EQ(pm::SendMsg(x, pm::WM_BUTTON1DOWN, 0, 0), 1u);
  DropAt(0, 100);
  ResizeClient(600, 450);
  PaintPattern({kWidth, 0, 600, 450});
  PaintPattern({0, kHeight, kWidth, 450});
  ASSERT_TRUE(pm::ValidateRegion(App.hwndClient, {}, false));
  SizeScales();
  EXPECT_EQ(Pos(x).y, 100);
  EXPECT_EQ(Pos(x).cx, 600);
  EXPECT_EQ(Pos(y).cy, 450);

  const pm::Hrgn update = pm::CreateRegion(paintPs, {});
  ASSERT_NE(pm::QueryUpdateRegion(App.hwndClient, update), pm::RegionKind::Error);
  pm::RectL box;
  ASSERT_NE(pm::QueryRegionBox(paintPs, update, &box), pm::RegionKind::Error);
  ASSERT_TRUE(pm::DestroyRegion(paintPs, update));
  EXPECT_LE(box.xLeft, 0);
  EXPECT_LE(box.yBottom, 0);
  EXPECT_GE(box.xRight, 600);
  EXPECT_GE(box.yTop, 450);
  HideScales();
  PaintPattern(box);
  ASSERT_TRUE(pm::ValidateRegion(App.hwndClient, {}, false));
  ShowScales();
  RepaintScales();

  HideScales();
  EXPECT_TRUE(OffPattern(ClientRect()).empty()) << Describe(OffPattern(ClientRect()));
}

TEST_F(ScaleWindowsTest, ThePickUpBoxIsAGreenOutlineOfTheScalesSizeAndKeepsTheColour) {
  // Through a presentation space bound to no device, as the client draws it: nothing.
  ASSERT_TRUE(pm::SetColor(paintPs, pm::CLR_RED));
  EXPECT_TRUE(DrawPickupBox(paintPs, YSCALE_ID, {50, 60}));
  EXPECT_EQ(pm::QueryColor(paintPs), pm::CLR_RED);
  EXPECT_TRUE(OffPattern(ClientRect()).empty());
  // Through the client's: the outline from the point to the scale's size.
  ResizeClient(400, 200);
  SizeScales();
  const pm::Hps client = pm::GetPS(App.hwndClient);
  ASSERT_TRUE(client);
  EXPECT_TRUE(DrawPickupBox(client, YSCALE_ID, {50, 60}));
  EXPECT_EQ(pm::QueryColor(client), pm::CLR_NEUTRAL);
  pm::ReleasePS(client);
  EXPECT_EQ(Pixel({50, 150}), kGreen);  // left edge
  EXPECT_EQ(Pixel({70, 150}), kGreen);  // right edge, 20 pels on
  EXPECT_EQ(Pixel({60, 60}), kGreen);   // bottom edge
  EXPECT_EQ(Pixel({60, 150}), *pm::RgbOfColor(PatternColor(60, 150)));
  EXPECT_FALSE(DrawPickupBox(pm::Hps{0x7FFFFFF0}, YSCALE_ID, {50, 60}));
}

// The dialog that button 2 asks for is not among the program's resources: nothing is
// shown.
TEST_F(ScaleWindowsTest, AWheelOverAScaleGoesOnToTheClientAtTheSamePlace) {
  for (const pm::Hwnd scale : {x, y}) {
    const pm::WindowPos pos = Pos(scale);
    const pm::MParam wheel = pm::MpFromWheel(-2, pm::KC_CTRL);
    EXPECT_EQ(pm::SendMsg(scale, pm::WM_MOUSEWHEEL, pm::MpFromPoint({3, 7}), wheel), 1u);
    pm::Qmsg m;
    ASSERT_TRUE(pm::PeekMsg(App.habMain, &m, App.hwndClient, pm::WM_MOUSEWHEEL, pm::WM_MOUSEWHEEL,
                            pm::PM_REMOVE));
    EXPECT_EQ(pm::PointerOf(m.mp1), (pm::PointL{pos.x + 3, pos.y + 7}));
    EXPECT_EQ(m.mp2, wheel);
  }
}

TEST_F(ScaleWindowsTest, Button2ShowsNothing) {
  pm::RegisterResources(ProgramResources());
  pm::GetLastError(App.habMain);
  EXPECT_EQ(pm::SendMsg(y, pm::WM_BUTTON2DOWN, 0, 0), 0u);
  EXPECT_EQ(pm::ErrorCode(pm::GetLastError(App.habMain)), pm::ERR_RESOURCE_NOT_FOUND);
  EXPECT_TRUE(capture.Messages().empty());
  EXPECT_TRUE(OffPattern({20, 20, kWidth, kHeight}).empty());
}

// Each failure shows its box and the handling goes on.
TEST_F(ScaleWindowsTest, EveryFailureIsReportedAndTheMessageIsStillAnswered) {
  struct Case {
    const char* name;
    std::function<void()> breakIt;
    pm::Hwnd to;
    pm::Msg msg;
    std::vector<ShownMessage> shown;
  };
  const pm::Hwnd gone{0x7FFFFFF0};
  ScaleRecord& rx = ScaleRecordForTest(XSCALE_ID);
  const Case cases[] = {
      {"no bitmap to put back",
       [&] { rx.hbmSave = {}; },
       x,
       UM_HIDE,
       {{"Child Hide", "Unable to put bitmap"}}},
      {"no bitmap to save into",
       [&] { rx.hbmSave = {}; },
       x,
       UM_SHOW,
       {{"Child Show", "Unable toget bitmap"}}},
      {"no client",
       [&] { ScaleParentForTest() = gone; },
       x,
       UM_HIDE,
       {{"New Child", "Cannot Query Parent Rect"}, {"Child Hide", "Unable to put bitmap"}}},
      {"no window to size",
       [&] { rx.hwnd = gone; },
       x,
       UM_SIZE,
       {{"Child Position", "Unable to change child size"},
        {"Set Child", "Cannot Query child Rect"}}},
      {"no window to query",
       [&] { rx.hwnd = gone; },
       x,
       UM_SHOW,
       {{"Set Child", "Cannot Query child Rect"}}},
      {"no queue to post to",
       [&] { App.hmqMain = {}; },
       x,
       pm::WM_BUTTON1DOWN,
       {{"Child WM_BUTTON1Down", "Cannot post to parent"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScaleRecord saved = rx;
    const pm::Hwnd parent = ScaleParentForTest();
    const pm::Hmq queue = App.hmqMain;
    capture.Clear();
    c.breakIt();
    EXPECT_EQ(pm::SendMsg(c.to, c.msg, 0, 0), 1u);
    EXPECT_EQ(capture.Messages(), c.shown);
    rx = saved;
    ScaleParentForTest() = parent;
    App.hmqMain = queue;
  }
  capture.Clear();
  EXPECT_EQ(CreateScale(gone, 2), pm::Hwnd{});
  EXPECT_EQ(capture.Messages(),
            (std::vector<ShownMessage>{{"New Child", "Cannot Query Parent Rect"},
                                       {"Child Create", "Cannot get Rectangle"}}));
  EXPECT_EQ(CreatedScaleCount(), 2);
  EXPECT_EQ(pm::SendMsg(x, UM_SCALE, 0, 0), 0u);  // no record to copy
}

}  // namespace
