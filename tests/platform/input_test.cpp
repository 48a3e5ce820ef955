// Mouse messages go to the topmost visible window under the pointer, or to the capture
// window, in that window's coordinates; system pointers and the pointer shown.
#include <atomic>

#include "fixture.h"
#include "platform/dialogs.h"
#include "platform/input.h"
#include "platform/probe.h"
#include "platform/simulate.h"
#include "recorder.h"

namespace {

using namespace pmtest;
namespace sim = pm::simulate;

class InputTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    gRecorded.clear();
    ASSERT_TRUE(pm::RegisterClass(hab, "Recorder", &RecordingWindowProc, 0, 0));
    frame = pm::CreateStdWindow(pm::HWND_DESKTOP, 0, 0, "Recorder", "Input", 0, 1, &client);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(pm::SetWindowPos(frame, {}, 0, 0, 400, 400,
                                 pm::SWP_SIZE | pm::SWP_MOVE | pm::SWP_SHOW | pm::SWP_ACTIVATE));
    a = Child(client, 100, 100, 100, 100, pm::WS_VISIBLE);
    g = Child(a, 10, 10, 20, 20, pm::WS_VISIBLE);
    b = Child(client, 150, 150, 100, 100, pm::WS_VISIBLE);
    hidden = Child(client, 0, 0, 50, 50, 0);
    gRecorded.clear();
  }
  void TearDown() override {
    pm::SetCapture(pm::HWND_DESKTOP, {});
    pm::DestroyWindow(frame);
    LayerTest::TearDown();
  }
  pm::Hwnd Child(pm::Hwnd parent, int x, int y, int cx, int cy, std::uint32_t style) {
    return pm::CreateWindow(parent, "Recorder", "", style, x, y, cx, cy, parent, pm::HWND_TOP, 7);
  }
  // Presses and releases button 1 at point; the press as the window procedure got it.
  Seen Click(pm::PointL point) {
    gRecorded.clear();
    EXPECT_TRUE(sim::MouseDown(frame, point));
    EXPECT_TRUE(sim::MouseUp(frame, point));
    EXPECT_TRUE(ServeUntil([] { return !Recorded({pm::WM_BUTTON1UP}).empty(); }, hab));
    auto downs = Recorded({pm::WM_BUTTON1DOWN});
    return downs.empty() ? Seen{} : downs[0];
  }
  pm::Hwnd frame, client, a, g, b, hidden;
};

pm::MParam At(int x, int y) {
  return pm::MpFromShorts(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y));
}

TEST_F(InputTest, AClickGoesToTheTopmostVisibleWindowUnderThePointer) {
  struct Case {
    const char* name;
    pm::PointL at;
    pm::Hwnd to;
    pm::PointL local;
  };
  const Case cases[] = {
      {"client", {50, 300}, client, {50, 300}},
      {"child", {120, 180}, a, {20, 80}},
      {"grandchild", {115, 112}, g, {5, 2}},
      {"the sibling on top", {170, 170}, b, {20, 20}},
      {"not the hidden child", {10, 10}, client, {10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Seen down = Click(c.at);
    EXPECT_EQ(down.hwnd, c.to);
    EXPECT_EQ(down.mp1, At(c.local.x, c.local.y));
    EXPECT_EQ(Recorded({pm::WM_BUTTON1UP})[0].hwnd, c.to);
  }
}

TEST_F(InputTest, TheCaptureWindowGetsEveryMouseMessageInItsOwnCoordinates) {
  ASSERT_TRUE(pm::SetCapture(pm::HWND_DESKTOP, client));
  EXPECT_EQ(pm::QueryCapture(pm::HWND_DESKTOP), client);
  Seen down = Click({170, 170});  // over b
  EXPECT_EQ(down.hwnd, client);
  EXPECT_EQ(down.mp1, At(170, 170));

  ASSERT_TRUE(pm::SetCapture(pm::HWND_DESKTOP, g));  // at (110, 110) in the client
  down = Click({10, 300});
  EXPECT_EQ(down.hwnd, g);
  EXPECT_EQ(down.mp1, At(-100, 190));

  // The capture goes with its window.
  ASSERT_TRUE(pm::DestroyWindow(a));
  EXPECT_FALSE(pm::QueryCapture(pm::HWND_DESKTOP));
  down = Click({115, 112});
  EXPECT_EQ(down.hwnd, client);
  EXPECT_EQ(down.mp1, At(115, 112));

  ASSERT_TRUE(pm::SetCapture(pm::HWND_DESKTOP, b));
  ASSERT_TRUE(pm::SetCapture(pm::HWND_DESKTOP, {}));
  EXPECT_EQ(Click({50, 50}).hwnd, client);
  EXPECT_FALSE(pm::SetCapture(pm::HWND_DESKTOP, pm::Hwnd{999999}));
}

TEST_F(InputTest, DoubleClicksRightButtonAndMovesBecomeTheirMessages) {
  ASSERT_TRUE(sim::MouseDoubleClick(frame, {60, 60}));
  ASSERT_TRUE(sim::MouseDown(frame, {61, 62}, sim::Button::Two));
  ASSERT_TRUE(sim::MouseUp(frame, {61, 62}, sim::Button::Two));
  ASSERT_TRUE(sim::MouseMove(frame, {120, 180}));
  const std::initializer_list<pm::Msg> mouse = {pm::WM_BUTTON1DOWN,   pm::WM_BUTTON1UP,
                                                pm::WM_BUTTON1DBLCLK, pm::WM_BUTTON2DOWN,
                                                pm::WM_BUTTON2UP,     pm::WM_MOUSEMOVE};
  ASSERT_TRUE(ServeUntil(
      [&] {
        auto seen = Recorded(mouse);
        return !seen.empty() && seen.back().msg == pm::WM_MOUSEMOVE && seen.back().hwnd == a;
      },
      hab));
  std::vector<pm::Msg> order;
  for (const Seen& s : Recorded(mouse)) {
    if (s.msg != pm::WM_MOUSEMOVE) order.push_back(s.msg);
  }
  EXPECT_EQ(order, (std::vector<pm::Msg>{pm::WM_BUTTON1DOWN, pm::WM_BUTTON1UP, pm::WM_BUTTON1DBLCLK,
                                         pm::WM_BUTTON1UP, pm::WM_BUTTON2DOWN, pm::WM_BUTTON2UP}));
  EXPECT_EQ(Recorded({pm::WM_BUTTON2DOWN})[0].mp1, At(61, 62));
  EXPECT_EQ(Recorded({pm::WM_MOUSEMOVE}).back().mp1, At(20, 80));
}

TEST_F(InputTest, SystemPointersAndThePointerShown) {
  const pm::Hptr arrow = pm::QuerySysPointer(pm::HWND_DESKTOP, pm::SPTR_ARROW, false);
  const pm::Hptr move = pm::QuerySysPointer(pm::HWND_DESKTOP, pm::SPTR_MOVE, false);
  ASSERT_TRUE(arrow && move);
  EXPECT_NE(arrow, move);
  EXPECT_EQ(pm::QuerySysPointer(pm::HWND_DESKTOP, pm::SPTR_MOVE, false), move);
  EXPECT_FALSE(pm::QuerySysPointer(pm::HWND_DESKTOP, 99, false));

  ASSERT_TRUE(pm::SetPointer(pm::HWND_DESKTOP, move));
  EXPECT_EQ(pm::QueryPointer(pm::HWND_DESKTOP), move);
  EXPECT_EQ(pm::probe::ClientPointer(frame), pm::SPTR_MOVE);
  EXPECT_FALSE(pm::SetPointer(pm::HWND_DESKTOP, pm::Hptr{99}));
  EXPECT_EQ(pm::probe::ClientPointer(frame), pm::SPTR_MOVE);

  // A window that does not set a pointer itself shows the arrow as the mouse moves over it.
  ASSERT_TRUE(sim::MouseMove(frame, {300, 50}));
  ASSERT_TRUE(ServeUntil([&] { return pm::probe::ClientPointer(frame) == pm::SPTR_ARROW; }, hab));

  // Set on another thread, the pointer is shown by the main thread.
  std::atomic<bool> done{false};
  Helper other([&](pm::Hab) { done = pm::SetPointer(pm::HWND_DESKTOP, move); }, false);
  ASSERT_TRUE(ServeUntil([&] { return done.load(); }, hab));
  EXPECT_EQ(pm::probe::ClientPointer(frame), pm::SPTR_MOVE);
  pm::SetPointer(pm::HWND_DESKTOP, arrow);
}

TEST_F(InputTest, LoadingADialogThatHasNoTemplateFailsWithTheLastError) {
  EXPECT_FALSE(pm::LoadDlg(pm::HWND_DESKTOP, client, nullptr, 306, nullptr));
  EXPECT_EQ(pm::GetLastError(hab), pm::MakeErrorId(pm::SEVERITY_ERROR, pm::ERR_RESOURCE_NOT_FOUND));
}

}  // namespace
