// Classes, frames as real Qt windows, child windows, placement, destruction and closing.
#include <vector>

#include "fixture.h"
#include "platform/probe.h"

namespace {

using namespace pmtest;

// One message as the window procedure got it, with the parameters left packed, so tests compare
// them with values such as MpFromShorts(400, 400).
struct Seen {
  pm::Hwnd hwnd;
  pm::Msg msg;
  pm::MParam mp1;
  pm::MParam mp2;
};
std::vector<Seen> gSeen;  // main thread only
// Makes RecordingProc refuse WM_CREATE. While it is set no "Recording" window can be created, the
// fixture's own client included, so SetUp clears it before creating the frame.
bool gRefuseCreate = false;

// Records first and decides afterwards, so a refused WM_CREATE is in gSeen too. A nonzero answer
// to WM_CREATE refuses the window; other messages get the default handling.
pm::MResult RecordingProc(pm::Hwnd hwnd, pm::Msg msg, pm::MParam mp1, pm::MParam mp2) {
  gSeen.push_back({hwnd, msg, mp1, mp2});
  if (msg == pm::WM_CREATE) return gRefuseCreate ? 1 : 0;
  return pm::DefWindowProc(hwnd, msg, mp1, mp2);
}

// Copies the matching records in order of arrival, from whichever "Recording" window got them; a
// test that cares which window it was compares hwnd.
std::vector<Seen> SeenOf(pm::Msg msg) {
  std::vector<Seen> out;
  for (const Seen& s : gSeen) {
    if (s.msg == msg) out.push_back(s);
  }
  return out;
}

class WindowsTest : public LayerTest {
 protected:
  // The log is emptied before the frame is created and not after, so the client's own WM_CREATE
  // stays in it for the first test to count.
  void SetUp() override {
    LayerTest::SetUp();
    gSeen.clear();
    gRefuseCreate = false;
    ASSERT_TRUE(pm::RegisterClass(hab, "Recording", &RecordingProc, pm::CS_SIZEREDRAW, 0));
    frame =
        pm::CreateStdWindow(pm::HWND_DESKTOP, pm::WS_VISIBLE, 0, "Recording", "", 0, 1256, &client);
    ASSERT_TRUE(frame);
  }
  // A test that destroys the frame itself must empty the handle, or it would be destroyed a second
  // time here. The frame goes before the base fixture is torn down.
  void TearDown() override {
    if (frame) pm::DestroyWindow(frame);
    LayerTest::TearDown();
  }
  bool Show(std::int32_t cx, std::int32_t cy) {
    return pm::SetWindowPos(frame, {}, 0, 0, cx, cy,
                            pm::SWP_SIZE | pm::SWP_MOVE | pm::SWP_SHOW | pm::SWP_ACTIVATE);
  }
  pm::Hwnd frame;
  pm::Hwnd client;
};

TEST_F(WindowsTest, AFrameStartsSizelessAndHiddenWithItsClient) {
  EXPECT_EQ(SeenOf(pm::WM_CREATE).size(), 1u);
  EXPECT_EQ(pm::QueryWindowId(client), pm::FID_CLIENT);
  EXPECT_EQ(pm::WindowFromId(frame, pm::FID_CLIENT), client);
  EXPECT_FALSE(pm::WindowFromId(frame, pm::FID_HORZSCROLL));
  // Starts as ones, so a query that succeeds without writing the rectangle fails the comparison
  // with the empty one.
  pm::RectL r{1, 1, 1, 1};
  ASSERT_TRUE(pm::QueryWindowRect(client, &r));
  EXPECT_EQ(r, pm::RectL{});
  // Set while the frame is still hidden: the title must reach the Qt window without waiting for it
  // to be shown. WS_VISIBLE at creation does not show it; that takes SWP_SHOW, as in Show.
  ASSERT_TRUE(pm::SetWindowText(frame, "Tracely"));
  EXPECT_EQ(pm::QueryWindowText(frame), "Tracely");
  auto state = pm::probe::QueryFrameWidget(frame);
  ASSERT_TRUE(state);
  EXPECT_FALSE(state->shown);
  EXPECT_EQ(state->title, "Tracely");
}

TEST_F(WindowsTest, PlacingTheFrameShowsItsQtWindowAndSizesTheClient) {
  ASSERT_TRUE(Show(400, 400));
  auto state = pm::probe::QueryFrameWidget(frame);
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->shown);
  EXPECT_EQ(state->geometry, (pm::RectL{0, 0, 400, 400}));
  const auto sizes = SeenOf(pm::WM_SIZE);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].hwnd, client);
  // mp1 carries the old size and mp2 the new one, so the first placement goes from 0 by 0 to 400
  // by 400.
  EXPECT_EQ(sizes[0].mp1, pm::MpFromShorts(0, 0));
  EXPECT_EQ(sizes[0].mp2, pm::MpFromShorts(400, 400));
  pm::WindowPos pos;
  ASSERT_TRUE(pm::QueryWindowPos(client, &pos));
  EXPECT_EQ(pos.x, 0);
  EXPECT_EQ(pos.y, 0);
  EXPECT_EQ(pos.cx, 400);
  EXPECT_EQ(pos.cy, 400);
}

TEST_F(WindowsTest, AUsersResizeReachesTheClientAsWmSize) {
  ASSERT_TRUE(Show(400, 400));
  // Drops the WM_SIZE that Show caused; otherwise the wait below would end at once and sizes[0]
  // would be that older message.
  gSeen.clear();
  ASSERT_TRUE(pm::probe::ResizeFrameWidget(frame, {300, 200}));
  ASSERT_TRUE(ServeUntil([] { return !SeenOf(pm::WM_SIZE).empty(); }, hab));
  const auto sizes = SeenOf(pm::WM_SIZE);
  EXPECT_EQ(sizes[0].mp1, pm::MpFromShorts(400, 400));
  EXPECT_EQ(sizes[0].mp2, pm::MpFromShorts(300, 200));
  pm::RectL r;
  pm::QueryWindowRect(client, &r);
  EXPECT_EQ(r, (pm::RectL{0, 0, 300, 200}));
}

TEST_F(WindowsTest, ChildWindowsHaveIdsPlacesAndAreFoundByThem) {
  ASSERT_TRUE(Show(400, 400));
  // The window with id 1 is created before the one with id 0, so the lookups below cannot pass by
  // following creation order, and 0 has to work as an id like any other.
  const pm::Hwnd y = pm::CreateWindow(client, "Recording", "", pm::WS_VISIBLE, 0, 0, 20, 400,
                                      client, pm::HWND_TOP, 1);
  const pm::Hwnd x = pm::CreateWindow(client, "Recording", "", pm::WS_VISIBLE, 0, 0, 400, 20,
                                      client, pm::HWND_TOP, 0);
  ASSERT_TRUE(x && y);
  EXPECT_EQ(pm::WindowFromId(client, 0), x);
  EXPECT_EQ(pm::WindowFromId(client, 1), y);
  EXPECT_EQ(pm::QueryWindowId(y), 1);
  // Without SWP_SIZE the zero width and height are ignored; without SWP_MOVE, as for y further
  // down, the position is.
  ASSERT_TRUE(pm::SetWindowPos(x, {}, 0, 150, 0, 0, pm::SWP_MOVE | pm::SWP_NOREDRAW));
  pm::WindowPos pos;
  ASSERT_TRUE(pm::QueryWindowPos(x, &pos));
  EXPECT_EQ(pos.y, 150);
  EXPECT_EQ(pos.cx, 400);  // a move keeps the size
  gSeen.clear();
  ASSERT_TRUE(pm::SetWindowPos(y, {}, 0, 0, 20, 367, pm::SWP_SIZE | pm::SWP_NOREDRAW));
  // Read without serving the queue, so WM_SIZE must have been delivered before SetWindowPos
  // returned.
  const auto sizes = SeenOf(pm::WM_SIZE);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].mp2, pm::MpFromShorts(20, 367));
}

TEST_F(WindowsTest, ARefusedCreationLeavesNoWindow) {
  gRefuseCreate = true;
  EXPECT_FALSE(pm::CreateWindow(client, "Recording", "", 0, 0, 0, 5, 5, client, pm::HWND_TOP, 3));
  EXPECT_EQ(pm::ErrorCode(pm::GetLastError(hab)), pm::ERR_CREATE_REFUSED);
  EXPECT_FALSE(pm::WindowFromId(client, 3));
  // The id 3 is free again after the refusal, so this failure comes from the class name alone, and
  // the last error has to change with it.
  EXPECT_FALSE(pm::CreateWindow(client, "NoSuchClass", "", 0, 0, 0, 5, 5, client, pm::HWND_TOP, 3));
  EXPECT_EQ(pm::ErrorCode(pm::GetLastError(hab)), pm::ERR_CLASS_NOT_FOUND);
}

TEST_F(WindowsTest, DestroyingAFrameDestroysItsWindowsParentsFirst) {
  const pm::Hwnd child =
      pm::CreateWindow(client, "Recording", "", 0, 0, 0, 5, 5, client, pm::HWND_TOP, 0);
  ASSERT_TRUE(pm::DestroyWindow(frame));
  const auto destroys = SeenOf(pm::WM_DESTROY);
  // Two and not three, because the frame is not of the class "Recording" and so never reaches the
  // log.
  ASSERT_EQ(destroys.size(), 2u);
  EXPECT_EQ(destroys[0].hwnd, client);
  EXPECT_EQ(destroys[1].hwnd, child);
  pm::WindowPos pos;
  EXPECT_FALSE(pm::QueryWindowPos(child, &pos));
  EXPECT_FALSE(pm::SendMsg(client, pm::WM_USER, 0, 0));
  EXPECT_FALSE(pm::probe::QueryFrameWidget(frame));
  // Keeps TearDown from destroying the frame again.
  frame = {};
}

TEST_F(WindowsTest, OnlyTheWindowsOwnThreadDestroysIt) {
  bool destroyed = true;
  pm::ErrorId error = 0;
  {
    Helper other(
        [&, c = client](pm::Hab h) {
          destroyed = pm::DestroyWindow(c);
          // Asked on the helper's thread through its own handle h, since the failed call was made
          // there and not under the test's hab.
          error = pm::GetLastError(h);
        },
        false);
  }
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(pm::ErrorCode(error), pm::ERR_NOT_OWNER);
}

// The close button of the window manager and a posted WM_CLOSE both end the loop.
TEST_F(WindowsTest, ClosingTheFrameEndsTheMessageLoop) {
  ASSERT_TRUE(Show(200, 200));
  for (bool byWindowManager : {true, false}) {
    if (byWindowManager) {
      ASSERT_TRUE(pm::probe::CloseFrameWidget(frame));
    } else {
      ASSERT_TRUE(pm::PostMsg(frame, pm::WM_CLOSE, 0, 0));
    }
    pm::Qmsg m;
    int dispatched = 0;
    while (pm::GetMsg(hab, &m, {}, 0, 0)) {
      pm::DispatchMsg(hab, m);
      // GetMsg returns false on WM_QUIT; the limit turns a loop that never gets one into a failure
      // instead of a hang.
      ASSERT_LT(++dispatched, 1000);
    }
    EXPECT_EQ(m.msg, pm::WM_QUIT);
    // The log is not cleared between the rounds, so the second one finds its own WM_CLOSE beside
    // the first. The frame has to outlive round one for round two to post to it.
    ASSERT_EQ(SeenOf(pm::WM_CLOSE).size(), byWindowManager ? 1u : 2u);
    EXPECT_TRUE(pm::probe::QueryFrameWidget(frame)->shown);  // the program decides
  }
}

TEST_F(WindowsTest, TheDesktopWindowIsTheScreen) {
  EXPECT_EQ(pm::QueryDesktopWindow(hab), pm::HWND_DESKTOP);
  pm::RectL screen;
  ASSERT_TRUE(pm::QueryWindowRect(pm::HWND_DESKTOP, &screen));
  EXPECT_GT(screen.xRight, 0);
  EXPECT_GT(screen.yTop, 0);
  EXPECT_GT(pm::QuerySysValue(pm::HWND_DESKTOP, pm::SV_CXFULLSCREEN), 0);
  EXPECT_LE(pm::QuerySysValue(pm::HWND_DESKTOP, pm::SV_CYFULLSCREEN), screen.yTop);
}

}  // namespace
