#include "display/drawing_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/drawing_messages.h"
#include "app/report.h"
#include "display/view_transform.h"
#include "store/plot_manager.h"
#include "tests/app/message_capture.h"
#include "tests/display/drawing_fixture.h"

namespace {

using namespace layertest;

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kBlue = 0x0000FF;

TEST_F(DrawingThreadTest, APaintWithoutARegionIsReportedAndDrawsNothing) {
  PostToDrawing(UM_PAINT, 0, 0);
  ASSERT_TRUE(ServeUntil([&] { return !capture.Messages().empty(); }));
  EXPECT_EQ(capture.Messages(), (std::vector<ShownMessage>{{"UM_PAINT", "No region handle"}}));
  Quit();
  EXPECT_EQ(Count(App.hwndXScale, UM_SHOW), 0);
}

TEST_F(DrawingThreadTest, APaintDrawsItsBoxDestroysItsRegionAndShowsTheScales) {
  ASSERT_TRUE(plot->AddValue(0, 0, 10.0f) && plot->AddValue(0, 1, 20.0f));
  SetView();
  const pm::Hrgn region = Region({0, 0, 200, 150});
  ASSERT_TRUE(PostPaint(region));
  ASSERT_TRUE(Served(UM_SHOW, 1));
  Quit();
  // x 10 at 8 pels per unit; y 20 at 3 pels per unit: the lone point lights its pel.
  EXPECT_EQ(Pixel({80, 60}), kBlue);
  EXPECT_EQ(Pixel({81, 60}), kBlack);
  EXPECT_FALSE(pm::DestroyRegion(paintPs, region)) << "destroyed once, by the drawing thread";
  EXPECT_TRUE(capture.Messages().empty());
}

// A picture written without a display waits for UM_DRAWN: by its answer the paint queued
// before it has drawn its last point and shown the scales again.
TEST_F(DrawingThreadTest, UmDrawnPostsItsSemaphoreOnlyOnceThePaintBeforeItHasBeenDrawn) {
  constexpr int kRows = 400000;  // long enough a walk that an early answer shows
  for (int i = 0; i < kRows; ++i)
    ASSERT_TRUE(plot->AddValue(0, 0, 100.0f * i / (kRows - 1)) &&
                plot->AddValue(0, 1, i % 2 ? 50.0f : 10.0f));
  SetView();
  pm::Hev drawn;
  ASSERT_EQ(pm::CreateEventSem({}, &drawn, 0, false), pm::NO_ERROR);
  const int shown = Count(App.hwndXScale, UM_SHOW);
  ASSERT_TRUE(PostPaint(Region({0, 0, kWidth, kHeight})));
  ASSERT_TRUE(PostDrawnSignal(drawn));
  // The wait serves the scales' sends, as the picture run's does; nothing else is served.
  ASSERT_EQ(pm::WaitEventSem(drawn, 10000), pm::NO_ERROR);
  EXPECT_EQ(Count(App.hwndXScale, UM_SHOW), shown + 1);
  // The last point, x 100 at Mag X 2, lies off the view: the last one drawn is at x 50,
  // the right edge, where every pel from y 10 to 50 is lit by the zigzag.
  EXPECT_EQ(Pixel({kWidth - 1, 30 * kHeight / 100}), kBlue);
  EXPECT_EQ(pm::CloseEventSem(drawn), pm::NO_ERROR);
  Quit();
  EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(DrawingThreadTest, AScaleForwardsTheVisibleSpanAndAScrollMovesTheViewByWholeSteps) {
  SetView();
  const pm::Hwnd x = App.hwndXScale, y = App.hwndYScale;
  ASSERT_GE(gReceived.size(), 2u);
  for (const Received& r : gReceived) {
    if (r.msg != UM_SCALE) continue;
    EXPECT_EQ(r.limits.MinX, 0.0f);
    EXPECT_EQ(r.limits.MaxX, 50.0f);  // MinX + (MaxX - MinX) / MagX
  }
  EXPECT_EQ(Count(App.hwndHScroll, pm::SBM_SETSCROLLBAR), 1);  // the thumb back at 0
  gReceived.clear();
  PostToDrawing(UM_SCROLL, 5, 0);
  ASSERT_TRUE(Served(UM_SHOW, 1));
  std::vector<std::pair<pm::Hwnd, pm::Msg>> sends;
  for (const Received& r : gReceived)
    if (r.msg != UM_SIZE) sends.emplace_back(r.hwnd, r.msg);  // posted by the UM_SIZE before
  EXPECT_EQ(
      sends,
      (std::vector<std::pair<pm::Hwnd, pm::Msg>>{
          {y, UM_HIDE}, {x, UM_HIDE}, {x, UM_SCALE}, {y, UM_SCALE}, {x, UM_SHOW}, {y, UM_SHOW}}));
  const Received& scale = *std::find_if(gReceived.rbegin(), gReceived.rend(),
                                        [](const Received& r) { return r.msg == UM_SCALE; });
  EXPECT_EQ(scale.limits.MinX, 10.0f);
  EXPECT_EQ(scale.limits.MaxX, 60.0f);
  EXPECT_EQ(scale.limits.MaxY, 100.0f);
  Quit();
  EXPECT_EQ(CurrentView().XOrigin, 10.0f);
  EXPECT_EQ(CurrentView().DrawnScrollPos, 5);
  EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(DrawingThreadTest, ASizeIsPostedToBothScales) {
  PostClientSize({kWidth, kHeight});
  ASSERT_TRUE(Served(UM_SIZE, 1));
  EXPECT_EQ(Count(App.hwndXScale, UM_SIZE), 1);
  Quit();
  EXPECT_EQ(App.ClientWidth, kWidth);
  EXPECT_EQ(App.ClientHeight, kHeight);
}

TEST_F(DrawingThreadTest, ScalesThatDoNotAnswerAreReportedForEveryMessage) {
  gScaleAnswer = 0;
  SetView();
  ASSERT_TRUE(ServeUntil([&] { return capture.Messages().size() >= 2; }));
  Quit();
  EXPECT_EQ(capture.Messages(), (std::vector<ShownMessage>{
                                    {"UM_SCALE", "Unable to send to X Scale"},
                                    {"UM_SCALE", "Unable to send to Y Scale"},
                                }));
}

TEST_F(DrawingThreadTest, AQuitMessageDoesNotEndTheThreadButUmQuitDoesAfterThePaintsBeforeIt) {
  ASSERT_TRUE(pm::PostQueueMsg(App.hmqDraw.load(), pm::WM_QUIT, 0, 0));
  PostToDrawing(UM_PAINT, 0, 0);
  ASSERT_TRUE(ServeUntil([&] { return capture.Messages().size() == 1; }));  // still serving

  // Three paints, UM_QUIT, and a paint behind it: the thread ends after the three, and
  // what the last one carries is freed, never drawn.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(PostPaint(Region({0, 0, 10, 10})));
  PostToDrawing(UM_QUIT, 0, 0);
  const pm::Hrgn late = Region({0, 0, 10, 10});
  const bool queued = PostPaint(late);
  EXPECT_EQ(pm::WaitThread(tid), pm::NO_ERROR);
  running = false;
  EXPECT_EQ(Count(App.hwndXScale, UM_SHOW), 3);
  EXPECT_EQ(pm::DestroyRegion(paintPs, late), !queued) << "the late region is freed exactly once";
}

TEST(ReportRegionError, CaptionHasTheWholeIdentityInHexAndTextFollowsTheCode) {
  struct Case {
    std::uint32_t id;
    const char* caption;
    const char* text;
  };
  const Case cases[] = {
      {pm::MakeErrorId(4, 0x2080), "Region Error Number: 42080",
       "\nAn invalid region handle was specified."},
      {pm::MakeErrorId(8, 0x2034), "Region Error Number: 82034",
       "\nThe region was locked by another thread "},
      {0x207F, "Region Error Number: 207f",
       "\n An invalid presentation-space handle was specified."},
      {0x20F4, "Region Error Number: 20f4",
       "\n Access the presentation space from more multiple thread"},
      {0x20F8, "Region Error Number: 20f8", "\nRegion  selected as a clip region."},
      {0xFFFFFFFF, "Region Error Number: ffffffff", "\nError not found"},
  };
  for (const Case& c : cases) {
    const RegionErrorMessage m = DescribeRegionError(c.id);
    EXPECT_STREQ(m.caption, c.caption);
    EXPECT_STREQ(m.text, c.text);
  }
}

}  // namespace
