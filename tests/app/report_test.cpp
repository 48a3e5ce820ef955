/*
 * Checks which messages reach the drawing thread's queue and the scale windows, in what order, and
 * how errors of the main connection are reported. The tests run on a display fixture with a
 * message capture beside it, so they can compare both the messages sent and the boxes shown.
 */
#include "app/report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/message_capture.h"
#include "tests/display/layer_fixture.h"

namespace {

using namespace layertest;

struct ReportTest : LayerFixture {
  MessageCapture capture;
  // App outlives the test, so the borrowed queue handle is cleared before the fixture is taken
  // down.
  void TearDown() override {
    App.hmqDraw = pm::Hmq{};
    LayerFixture::TearDown();
  }
};

TEST_F(ReportTest, PostsOnlyTheDrawingThreadsMessagesAndOnlyOnceItHasAQueue) {
  EXPECT_EQ(PostToDrawing(UM_PAINT, 7, 0), 0u);
  App.hmqDraw = App.hmqMain;  // the test's own queue stands in for the drawing thread's
  for (const pm::Msg msg : {UM_READY, UM_PICKUP, UM_HIDE, UM_DROP, UM_SHOW})
    EXPECT_EQ(PostToDrawing(msg, 1, 2), 1u) << msg;
  for (const pm::Msg msg : {UM_PAINT, UM_SCALE, UM_SIZE, UM_SCROLL, UM_QUIT})
    EXPECT_EQ(PostToDrawing(msg, msg + 1, 5), 1u) << msg;
  std::vector<pm::Msg> queued;
  pm::Qmsg m;
  // Each mp1 was posted as its message plus 1, so a parameter paired with the wrong message shows.
  // None of the first five posts may turn up here, though they too returned 1.
  while (pm::PeekMsg(App.habMain, &m, {}, UM_PAINT, UM_SHOW, pm::PM_REMOVE)) {
    EXPECT_EQ(m.mp1, m.msg + 1);
    queued.push_back(m.msg);
  }
  EXPECT_EQ(queued, (std::vector<pm::Msg>{UM_PAINT, UM_SCALE, UM_SIZE, UM_SCROLL, UM_QUIT}));
}

TEST_F(ReportTest, ScaleOperationsReportEachMissingScaleHidingYFirst) {
  ShowScales();
  HideScales();
  RepaintScales();
  EXPECT_EQ(capture.Messages(), (std::vector<ShownMessage>{
                                    {"WM_PAINT", "Cannot Show X Scale"},
                                    {"WM_PAINT", "Cannot Show Y Scale"},
                                    {"WM_PAINT", "Cannot Shut Y Scale"},
                                    {"WM_PAINT", "Cannot Shut X Scale"},
                                    {"Paint Scales", "Cannot Invalidate X Region"},
                                    {"PaintScales", "Unable to force Y update"},
                                }));
}

TEST_F(ReportTest, ScalesAreShownXFirstAndHiddenYFirst) {
  MakeStandIns();
  ShowScales();
  HideScales();
  // Stops the test on a shorter list, since the lines below index it up to 3.
  ASSERT_EQ(gReceived.size(), 4u);
  const pm::Hwnd x = App.hwndXScale, y = App.hwndYScale;
  EXPECT_TRUE(gReceived[0].hwnd == x && gReceived[0].msg == UM_SHOW);
  EXPECT_TRUE(gReceived[1].hwnd == y && gReceived[1].msg == UM_SHOW);
  EXPECT_TRUE(gReceived[2].hwnd == y && gReceived[2].msg == UM_HIDE);
  EXPECT_TRUE(gReceived[3].hwnd == x && gReceived[3].msg == UM_HIDE);
  RepaintScales();
  EXPECT_TRUE(capture.Messages().empty());
  gScaleAnswer = 0;  // a scale that did not handle it
  ShowScales();
  EXPECT_EQ(capture.Messages(), (std::vector<ShownMessage>{{"WM_PAINT", "Cannot Show X Scale"},
                                                           {"WM_PAINT", "Cannot Show Y Scale"}}));
}

TEST_F(ReportTest, ReportErrorShowsTheMainConnectionsErrorAndEndsTheMainLoop) {
  // The made-up handle makes the call fail and leaves an error for ReportError to fetch.
  EXPECT_FALSE(pm::DestroyRegion(App.hpsClient, pm::Hrgn{12345}));
  ReportError();
  const std::vector<ShownMessage> boxes = capture.Messages();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Error Msg");
  EXPECT_FALSE(boxes[0].text.empty());
  pm::Qmsg m;
  // The filter 0, 0 takes any message, so nothing may be queued ahead of WM_QUIT.
  ASSERT_TRUE(pm::PeekMsg(App.habMain, &m, {}, 0, 0, pm::PM_REMOVE));
  EXPECT_EQ(m.msg, pm::WM_QUIT);
  EXPECT_EQ(m.hwnd, App.hwndClient);
}

TEST_F(ReportTest, QueryLastErrorAnswersTheMainConnectionsLastError) {
  EXPECT_FALSE(pm::DestroyRegion(App.hpsClient, pm::Hrgn{12345}));
  EXPECT_EQ(pm::ErrorCode(QueryLastError()), pm::ERR_INVALID_HRGN);
  EXPECT_EQ(QueryLastError(), 0u);  // reading it reset it
}

}  // namespace
