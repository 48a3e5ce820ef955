// SetAxisLimits and DoHScroll against a stand-in scroll bar, with the test's own queue
// standing in for the drawing thread's.
#include <gtest/gtest.h>

#include <memory>

#include "app/drawing_messages.h"
#include "app/report.h"
#include "display/test_state.h"
#include "display/view_scroll_bar.h"
#include "display/view_transform.h"
#include "platform/params.h"
#include "tests/display/layer_fixture.h"

namespace {

using namespace layertest;

// Checks both directions of the scroll bar's traffic: new limits reset the position and reach the
// drawing queue as UM_SCALE, and scroll commands become a position that goes to the bar as
// SBM_SETPOS and to the queue as UM_SCROLL. Each test sets the scroll state, makes the call, then
// reads the stored words, the messages recorded in gReceived and the queue.
struct ScrollBarTest : LayerFixture {
  void SetUp() override {
    LayerFixture::SetUp();
    MakeStandIns();
    App.hmqDraw = App.hmqMain;
  }
  void TearDown() override {
    // App outlives the test, so the handle borrowed in SetUp must not stay behind as a drawing
    // queue.
    App.hmqDraw = pm::Hmq{};
    ResetDisplayState();
    DrainMain();
    LayerFixture::TearDown();
  }
  // The next message of the queue, which must be UM_SCROLL: its position.
  pm::MParam Posted() {
    // Removes the message it finds, so successive calls return successive positions and a final
    // peek can show that nothing else was posted.
    pm::Qmsg m;
    EXPECT_TRUE(pm::PeekMsg(App.habMain, &m, {}, UM_SCROLL, UM_SCROLL, pm::PM_REMOVE));
    return m.mp1;
  }
  static pm::MParam Command(std::uint16_t command, std::uint16_t slider = 0) {
    return pm::MpFromScroll(slider, command);
  }
};

TEST_F(ScrollBarTest, NewLimitsResetTheScrollBarAndHandTheRecordToTheDrawingThread) {
  ResetDisplayState({.scroll = {.ScrollPos = 30}});
  auto limits = std::make_unique<AxisLimits>();
  limits->MagX = 2.0f;
  // Kept for its address only: the move empties limits, and the comparison below shows that the
  // same record arrives, not a copy.
  const AxisLimits* record = limits.get();
  EXPECT_EQ(SetAxisLimits(std::move(limits)), 1u);
  EXPECT_EQ(QueryScrollWords().ScrollPos, 0);
  EXPECT_EQ(QueryScrollWords().PageStep, 25);
  ASSERT_EQ(gReceived.size(), 1u);
  EXPECT_EQ(gReceived[0].msg, pm::SBM_SETSCROLLBAR);
  pm::Qmsg m;
  ASSERT_TRUE(pm::PeekMsg(App.habMain, &m, {}, UM_SCALE, UM_SCALE, pm::PM_REMOVE));
  // Ownership travels with the message; holding the record here frees it when the test ends.
  const std::unique_ptr<AxisLimits> owned = TakeScale(m);  // as the thread would
  EXPECT_EQ(owned.get(), record);

  // Without a drawing queue the record is freed here (the leak checker watches).
  App.hmqDraw = pm::Hmq{};
  EXPECT_EQ(SetAxisLimits(std::make_unique<AxisLimits>()), 0u);
}

TEST_F(ScrollBarTest, LineAndPageCommandsMoveSetTheThumbAndPostEvenWhenStill) {
  ResetDisplayState({.scroll = {.PageStep = 25}});
  EXPECT_EQ(DoHScroll(Command(pm::SB_LINELEFT)), 1u);  // at 0 already
  EXPECT_EQ(Posted(), 0u);
  EXPECT_EQ(DoHScroll(Command(pm::SB_PAGERIGHT)), 1u);
  EXPECT_EQ(Posted(), 25u);
  EXPECT_EQ(DoHScroll(Command(pm::SB_LINERIGHT)), 1u);
  EXPECT_EQ(Posted(), 26u);
  ASSERT_EQ(gReceived.size(), 3u);
  EXPECT_EQ(gReceived.back().msg, pm::SBM_SETPOS);
  EXPECT_EQ(gReceived.back().mp1, 26u);
  EXPECT_EQ(DoHScroll(Command(pm::SB_SLIDERTRACK, 40)), 0u);
  EXPECT_EQ(DoHScroll(Command(pm::SB_ENDSCROLL)), 0u);
  EXPECT_EQ(QueryScrollWords().ScrollPos, 26);

  // The position still advances from 26 to 27; only the post is withheld.
  gScrollBarAnswer = 0;  // the thumb could not be set: nothing is posted
  EXPECT_EQ(DoHScroll(Command(pm::SB_LINERIGHT)), 0u);
  EXPECT_EQ(QueryScrollWords().ScrollPos, 27);
  pm::Qmsg m;
  // Posted() took the three earlier messages, so an empty queue also shows that the track and
  // end-scroll commands posted nothing.
  EXPECT_FALSE(pm::PeekMsg(App.habMain, &m, {}, UM_SCROLL, UM_SCROLL, pm::PM_NOREMOVE));
}

TEST_F(ScrollBarTest, AThumbReleaseSwallowsTheSliderMessagesBehindItOnly) {
  const pm::Hwnd bar = App.hwndHScroll;
  ASSERT_TRUE(pm::PostMsg(bar, pm::WM_HSCROLL, 0, Command(pm::SB_SLIDERTRACK, 12)));
  ASSERT_TRUE(pm::PostMsg(bar, pm::WM_HSCROLL, 0, Command(pm::SB_SLIDERPOSITION, 20)));
  ASSERT_TRUE(pm::PostMsg(bar, pm::WM_HSCROLL, 0, Command(pm::SB_SLIDERTRACK, 33)));
  ASSERT_TRUE(pm::PostMsg(bar, pm::WM_HSCROLL, 0, Command(pm::SB_LINELEFT)));
  ASSERT_TRUE(pm::PostMsg(bar, pm::WM_HSCROLL, 0, Command(pm::SB_SLIDERTRACK, 44)));
  // The release brings 5, then the queued 12, 20 and 33 each replace it; the line command ends the
  // run, so 33 wins and 44 stays queued.
  EXPECT_EQ(DoHScroll(Command(pm::SB_SLIDERPOSITION, 5)), 1u);
  EXPECT_EQ(QueryScrollWords().ScrollPos, 33);
  EXPECT_EQ(Posted(), 33u);
  pm::Qmsg m;
  ASSERT_TRUE(pm::PeekMsg(App.habMain, &m, {}, pm::WM_HSCROLL, pm::WM_HSCROLL, pm::PM_REMOVE));
  EXPECT_EQ(pm::ScrollCommandOf(m.mp2),
            pm::SB_LINELEFT);  // the line command stays, and what follows
  ASSERT_TRUE(pm::PeekMsg(App.habMain, &m, {}, pm::WM_HSCROLL, pm::WM_HSCROLL, pm::PM_REMOVE));
  EXPECT_EQ(pm::SliderPositionOf(m.mp2), 44);
}

}  // namespace
