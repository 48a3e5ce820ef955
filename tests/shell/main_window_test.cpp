// The client window procedure and its commands, without the other threads.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/message.h"
#include "files/file_thread.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/input.h"
#include "platform/params.h"
#include "platform/probe.h"
#include "platform/simulate.h"
#include "resources/ids.h"
#include "shell/startup.h"
#include "tests/files/save_dir.h"
#include "tests/shell/client_fixture.h"

namespace {

using namespace clienttest;
using layertest::Count;
using layertest::gReceived;

// Calls the client window procedure in the test's own thread and checks what each message leaves
// behind. A test sends a message straight to App.hwndClient, or queues it and dispatches it by
// hand, then looks at the global App, the fixture's plot, the captured message boxes and the
// window messages noted in gReceived. TakeForDrawing stands at the far end, handing over what the
// client queued for the drawing thread, so a test can check its order and contents. App and the
// note-taking globals are shared, so tests clear or restore what they change.
pm::MParam Command(std::uint16_t id) {
  return pm::MpFromCommand(id);
}

// A pull-down that notes every item attribute it is told to set.
struct ItemAttribute {
  std::uint16_t item;
  std::uint16_t attribute;
  // Whether the bit named by attribute was set in the value half of the message; false means that
  // the item was told to drop it.
  bool on;
  // Equality lets a whole list be compared at once, so a missing, extra or reordered setting fails
  // the test.
  friend bool operator==(const ItemAttribute&, const ItemAttribute&) = default;
};
std::vector<ItemAttribute> gAttributes;

// Splits the packed parameters: mp1 carries the item and the search flag, mp2 the attribute mask
// and its new value. Other messages go to the default procedure, so the window is created and
// destroyed normally.
pm::MResult MenuProc(pm::Hwnd hwnd, pm::Msg msg, pm::MParam mp1, pm::MParam mp2) {
  if (msg != pm::MM_SETITEMATTR) return pm::DefWindowProc(hwnd, msg, mp1, mp2);
  EXPECT_EQ(pm::HighShort(mp1), 1) << "pull-downs are searched";
  const std::uint16_t attribute = pm::LowShort(mp2);
  // The value is masked with the attribute: a mask of MIA_DISABLED with the same value notes true,
  // and with a value of 0 notes false.
  gAttributes.push_back({pm::LowShort(mp1), attribute, (pm::HighShort(mp2) & attribute) != 0});
  return 1;
}

using ClientTest = ClientFixture;

TEST_F(ClientTest, ServicesNeedsAPlottedColumnAndTextOptionsChecksItsSettingsOthersStay) {
  ASSERT_TRUE(pm::RegisterClass(App.habMain, "Menu", &MenuProc, 0, 0));
  const pm::Hwnd menu = pm::CreateWindow(App.hwndClient, "Menu", "", 0, 0, 0, 1, 1, App.hwndClient,
                                         pm::HWND_BOTTOM, 0);
  // WM_INITMENU carries the pull-down's id in mp1 and its window in mp2, so this window receives
  // the attributes whichever id a case names.
  const pm::MParam asMp = pm::MpFromMenuWindow(menu);
  struct Case {
    std::uint16_t pullDown;
    std::int32_t enabled;
    const char* clipboardText;  // null: an empty clipboard
    // The settings expected, in the order the client makes them; an empty list means that the
    // pull-down is left alone.
    std::vector<ItemAttribute> set;
  };
  constexpr std::uint16_t kOff = pm::MIA_DISABLED;
  constexpr std::uint16_t kCheck = pm::MIA_CHECKED;
  const Case cases[] = {
      {IDM_SERVICES,
       0,
       nullptr,
       {{IDM_COPY, kOff, true}, {IDM_CUT, kOff, true}, {IDM_PASTE, kOff, true}}},
      {IDM_SERVICES,
       1,
       "1\t2\n",
       {{IDM_COPY, kOff, false}, {IDM_CUT, kOff, false}, {IDM_PASTE, kOff, false}}},
      {IDM_FILES, 0, nullptr, {}},
      {IDM_OPTIONS, 1, "1\t2\n", {{IDM_AUTO_FIT_Y, kCheck, false}, {IDM_GRID, kCheck, false}}},
  };
  for (const Case& c : cases) {
    // Notes of the case before would otherwise count towards this one.
    gAttributes.clear();
    plot->EnabledCount = c.enabled;
    ASSERT_TRUE(pm::OpenClipbrd(App.habMain));
    // Emptied even when no text follows, because the Files case comes after one that put text on
    // the clipboard.
    pm::EmptyClipbrd(App.habMain);
    if (c.clipboardText) {
      ASSERT_TRUE(pm::SetClipbrdData(App.habMain, c.clipboardText, 4, c.clipboardText, pm::CF_TEXT,
                                     pm::CFI_POINTER));
    }
    pm::CloseClipbrd(App.habMain);
    EXPECT_EQ(pm::SendMsg(App.hwndClient, pm::WM_INITMENU, pm::MpFromMenuId(c.pullDown), asMp), 0u);
    EXPECT_EQ(gAttributes, c.set) << c.pullDown << " with " << c.enabled << " plotted";
  }
}

TEST_F(ClientTest, Button1UpWithNothingPickedOnlyPutsTheArrowBack) {
  MakeStandIns();
  // Start from the move pointer, so that finding the arrow afterwards proves that the release set
  // it.
  App.CurrentPointer = pm::QuerySysPointer(pm::HWND_DESKTOP, pm::SPTR_MOVE, false);
  EXPECT_EQ(pm::SendMsg(App.hwndClient, pm::WM_BUTTON1UP, pm::MpFromPoint({50, 60}), 0), 0u);
  EXPECT_EQ(App.CurrentPointer, pm::QuerySysPointer(pm::HWND_DESKTOP, pm::SPTR_ARROW, false));
  EXPECT_TRUE(gReceived.empty()) << "the scales are neither hidden nor shown";
  // A mouse move answers 0 while nothing is picked up and 1 while a scale is, so this confirms
  // that no pick-up is left.
  EXPECT_EQ(pm::SendMsg(App.hwndClient, pm::WM_MOUSEMOVE, 0, 0), 0u);
}

// With the real scales and the mouse: a press on the Y scale while the X scale is picked
// up is not a second pick-up, and the release over the client drops the X scale there.
TEST_F(ClientTest, ASecondPickUpIsIgnoredAndTheFirstScaleIsDropped) {
  ASSERT_TRUE(RegisterScaleClass(App.habMain));
  // The simulated mouse goes by positions in the frame, so the frame needs a size and must be
  // shown before the first press.
  ASSERT_TRUE(pm::SetWindowPos(App.hwndFrame, {}, 0, 0, 400, 300,
                               pm::SWP_SIZE | pm::SWP_MOVE | pm::SWP_SHOW));
  App.hwndYScale = CreateScale(App.hwndClient, YSCALE_ID);
  App.hwndXScale = CreateScale(App.hwndClient, XSCALE_ID);
  ASSERT_TRUE(App.hwndXScale.load() && App.hwndYScale.load());
  auto serve = [] {
    // Runs until the queue is empty, so messages posted while handling others, such as the pick-up
    // that follows a press, are served in the same call.
    pm::Qmsg m;
    while (pm::PeekMsg(App.habMain, &m, {}, 0, 0, pm::PM_REMOVE)) DispatchMainMessage(m);
  };
  serve();
  // Each point lies 5 pels in from the edge along which its scale runs: the X scale at the bottom,
  // the Y scale at the left.
  const pm::PointL onX{200, 5}, onY{5, 200}, drop{150, 120};
  ASSERT_TRUE(pm::simulate::MouseDown(App.hwndFrame, onX));
  ASSERT_TRUE(pm::simulate::MouseUp(App.hwndFrame, onX));  // over the scale: still picked
  serve();
  EXPECT_EQ(PickedScale(), XSCALE_ID);
  ASSERT_TRUE(pm::simulate::MouseDown(App.hwndFrame, onY));
  serve();
  EXPECT_EQ(PickedScale(), XSCALE_ID);
  EXPECT_EQ(pm::SendMsg(App.hwndClient, pm::WM_MOUSEMOVE, 0, 0), 1u) << "a scale is picked up";
  ASSERT_TRUE(pm::simulate::MouseUp(App.hwndFrame, drop));
  serve();
  EXPECT_EQ(PickedScale(), kNoScalePicked);
  pm::WindowPos x, y;
  ASSERT_TRUE(pm::QueryWindowPos(App.hwndXScale, &x) && pm::QueryWindowPos(App.hwndYScale, &y));
  // The X scale moves only up or down: it takes the drop's y of 120, while the drop's x of 150
  // leaves it at 0.
  EXPECT_EQ((pm::PointL{x.x, x.y}), (pm::PointL{0, drop.y}));
  // The Y scale was pressed but never moved.
  EXPECT_EQ((pm::PointL{y.x, y.y}), (pm::PointL{0, 0}));
  EXPECT_TRUE(capture.Messages().empty());

  // A quick drag: the release is queued before the press is handled, and so before the
  // pick-up that the press posts.
  ASSERT_TRUE(pm::simulate::MouseUp(App.hwndFrame, drop));  // drops the Y scale still picked
  serve();
  // The X scale now starts at y 120, so the press must be at 125 to hit it, just as y 5 did when
  // it lay at the bottom.
  ASSERT_TRUE(pm::simulate::MouseDown(App.hwndFrame, {200, drop.y + 5}));
  ASSERT_TRUE(pm::simulate::MouseUp(App.hwndFrame, {200, 40}));
  serve();
  ASSERT_TRUE(pm::QueryWindowPos(App.hwndXScale, &x));
  EXPECT_EQ((pm::PointL{x.x, x.y}), (pm::PointL{0, 40}));
  EXPECT_EQ(PickedScale(), kNoScalePicked);
}

// A folder is no data file: it is treated as a file that does not open. A pipe that
// nobody writes opens at once; the command does not wait for a writer.
TEST_F(ClientTest, ReadOfAMissingFileChangesNothingAndOfAFileClearsAndStartsTheRead) {
  SaveDir dir;
  std::filesystem::create_directory(dir / "DUDOZE.DAT");
  // Opening a pipe for reading normally blocks until a writer opens it, so a plain blocking open
  // would hang the test here.
  ASSERT_EQ(mkfifo((dir / "PIPE.DAT").c_str(), 0600), 0);
  for (const std::string& missing : {std::string("/nonexistent/DUDOZE.DAT"), dir / "DUDOZE.DAT"}) {
    SCOPED_TRACE(missing);
    plot->ClearBuff();
    // One row of X and one value: a row count still at 1 after the command shows that the failed
    // open did not clear the data.
    ASSERT_TRUE(plot->AddValue(0, 0, 1.0f) && plot->AddValue(0, 1, 2.0f));
    App.DataFileName = missing;
    EXPECT_EQ(pm::SendMsg(App.hwndClient, pm::WM_COMMAND, Command(IDM_READ), 0), 0u);
    EXPECT_EQ(App.FileState.load(), FS_IDLE);
    EXPECT_EQ(App.DataFile, nullptr);
    EXPECT_EQ(plot->RowCount.load(), 1);
  }

  for (const std::string& file : {std::string(TRACELY_SAMPLE_FILE), dir / "PIPE.DAT"}) {
    SCOPED_TRACE(file);
    // No file thread runs here to finish the read, so the state set by the file before must be put
    // back by hand.
    App.FileState = FS_IDLE;
    App.DataFileName = file;
    EXPECT_EQ(pm::SendMsg(App.hwndClient, pm::WM_COMMAND, Command(IDM_READ), 0), 0u);
    EXPECT_EQ(App.FileState.load(), FS_READTEXT);
    ASSERT_NE(App.DataFile, nullptr);
    // The old row is gone as soon as the command returns, before anything has been read.
    EXPECT_EQ(plot->RowCount.load(), 0);
    // The file thread would take over the open file; without it the test closes the file and
    // clears the pointer.
    std::fclose(App.DataFile);
    App.DataFile = nullptr;
  }
  App.FileState = FS_IDLE;
  App.DataFileName = "DUDOZE.DAT";
  EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(ClientTest, NewAndPrintAreNotYetImplemented) {
  // SendMsg returns only when the command has been handled, so the two boxes are captured in this
  // order.
  pm::SendMsg(App.hwndClient, pm::WM_COMMAND, Command(IDM_NEW), 0);
  pm::SendMsg(App.hwndClient, pm::WM_COMMAND, Command(IDM_PRINT), 0);
  EXPECT_EQ(capture.Messages(),
            (std::vector<ShownMessage>{
                {"Not Yet Implemented", "This will open a new instance of tracely"},
                {"Not Yet Implemented", "Look for this in release 1.6"}}));
}

TEST_F(ClientTest, OnlyTheLastOfTheWaitingScrollMessagesReachesTheScroll) {
  MakeStandIns();
  const pm::MParam bar = pm::MpFromScrollBarId(pm::FID_HORZSCROLL);
  // Three messages wait: the slider at 40, the slider at 10, then a line right from 0. The test
  // takes out the first only, so the handler itself must find the others.
  ASSERT_TRUE(pm::PostMsg(App.hwndClient, pm::WM_HSCROLL, bar,
                          pm::MpFromScroll(40, pm::SB_SLIDERPOSITION)));
  ASSERT_TRUE(pm::PostMsg(App.hwndClient, pm::WM_HSCROLL, bar,
                          pm::MpFromScroll(10, pm::SB_SLIDERPOSITION)));
  ASSERT_TRUE(
      pm::PostMsg(App.hwndClient, pm::WM_HSCROLL, bar, pm::MpFromScroll(0, pm::SB_LINERIGHT)));
  pm::Qmsg m;
  ASSERT_TRUE(pm::PeekMsg(App.habMain, &m, {}, pm::WM_HSCROLL, pm::WM_HSCROLL, pm::PM_REMOVE));
  EXPECT_EQ(pm::DispatchMsg(App.habMain, m), 1u);
  // The handler has removed the two messages that were still waiting.
  EXPECT_FALSE(pm::PeekMsg(App.habMain, &m, {}, pm::WM_HSCROLL, pm::WM_HSCROLL, pm::PM_NOREMOVE));
  // One line right from 0, not 10 + 1.
  ASSERT_EQ(Count(App.hwndHScroll, pm::SBM_SETPOS), 1);
  // The last message noted is the new position given to the scroll bar.
  EXPECT_EQ(gReceived.back().mp1, 1u);
  const auto taken = TakeForDrawing();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].msg, UM_SCROLL);
  EXPECT_EQ(ScrollPositionOf(taken[0].message), 1u);
}

TEST_F(ClientTest, APaintHidesTheScalesAndHandsItsAreaToTheDrawingThread) {
  ShowTheClientPainted();
  pm::Qmsg m;
  // Showing the client may have reached the scales too; only what this paint sends them is to be
  // counted.
  gReceived.clear();
  const pm::RectL area{30, 40, 130, 90};
  ASSERT_TRUE(pm::InvalidateRect(App.hwndClient, &area, false));
  ASSERT_TRUE(
      pm::PeekMsg(App.habMain, &m, App.hwndClient, pm::WM_PAINT, pm::WM_PAINT, pm::PM_REMOVE));
  pm::DispatchMsg(App.habMain, m);
  // Windows that stay invalid get WM_PAINT again and again, so the procedure must validate the
  // area even though the drawing happens elsewhere.
  EXPECT_FALSE(
      pm::PeekMsg(App.habMain, &m, App.hwndClient, pm::WM_PAINT, pm::WM_PAINT, pm::PM_NOREMOVE))
      << "the client is valid again";
  ASSERT_EQ(gReceived.size(), 2u);
  EXPECT_EQ(gReceived[0].msg, UM_HIDE);
  EXPECT_EQ(gReceived[1].msg, UM_HIDE);
  const auto taken = TakeForDrawing();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].msg, UM_PAINT);
  // The region travels as a handle inside the message and belongs to the receiver, so the test, in
  // the drawing thread's place, destroys it below.
  const pm::Hrgn region = PaintRegionOf(taken[0].message);
  pm::RectL box;
  // A single rectangle equal to the invalidated one: the area was neither widened to the whole
  // client nor split up.
  EXPECT_EQ(pm::QueryRegionBox(App.hpsPaint, region, &box), pm::RegionKind::Rect);
  EXPECT_EQ(box, area);
  EXPECT_TRUE(pm::DestroyRegion(App.hpsPaint, region));
}

// A box dispatches the thread's messages while it waits, as a message box's modal loop
// does; how deep such boxes nest is noted.
int gBoxes = 0;
int gDeepest = 0;
// The static depth is raised on entry and lowered on leaving, so it counts the boxes open at this
// moment, while gBoxes counts all that were shown.
std::uint32_t BoxThatDispatches(const BoxRequest&) {
  static int depth = 0;
  ++gBoxes;
  gDeepest = std::max(gDeepest, ++depth);
  pm::Qmsg m;
  // The limit of 4 ends the recursion: if the client were still invalid while its box is open,
  // each paint dispatched here would open another box without end.
  while (depth < 4 && pm::PeekMsg(App.habMain, &m, App.hwndClient, 0, 0, pm::PM_REMOVE))
    pm::DispatchMsg(App.habMain, m);
  --depth;
  return pm::MBID_OK;
}

TEST_F(ClientTest, APaintWhoseAreaCannotBeCopiedShowsOneBoxAndStillReachesTheDrawingThread) {
  ShowTheClientPainted();
  pm::Qmsg m;
  pm::DestroyPS(App.hpsPaint);  // no region can be made through it now
  App.hpsPaint = {};
  // The handler is kept to be put back before the checks, so that later boxes are captured again.
  const MessageHandler previous = SetMessageHandler(&BoxThatDispatches);
  ASSERT_TRUE(pm::InvalidateRect(App.hwndClient, nullptr, false));
  ASSERT_TRUE(
      pm::PeekMsg(App.habMain, &m, App.hwndClient, pm::WM_PAINT, pm::WM_PAINT, pm::PM_REMOVE));
  pm::DispatchMsg(App.habMain, m);
  SetMessageHandler(previous);
  EXPECT_EQ(gBoxes, 1);
  // A second box, or a depth of 2, would mean that the client was still invalid when the first was
  // shown.
  EXPECT_EQ(gDeepest, 1);
  EXPECT_FALSE(
      pm::PeekMsg(App.habMain, &m, App.hwndClient, pm::WM_PAINT, pm::WM_PAINT, pm::PM_NOREMOVE));
  const auto taken = TakeForDrawing();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].msg, UM_PAINT);
  EXPECT_EQ(PaintRegionOf(taken[0].message), pm::Hrgn{})
      << "the drawing thread says that it got no region";
}

TEST_F(ClientTest, ReadyCreatesTheScalesPlacesTheFrameAndSetsTheFirstView) {
  ASSERT_TRUE(RegisterScaleClass(App.habMain));
  pm::WindowPos before;
  ASSERT_TRUE(pm::QueryWindowPos(App.hwndFrame, &before));
  EXPECT_EQ(before.cx, 0) << "no size before UM_READY";
  pm::Qmsg m;
  // Posted to the queue and not to a window, so it needs DispatchMainMessage, which knows such
  // messages.
  ASSERT_TRUE(pm::PostQueueMsg(App.hmqMain, UM_READY, 0, 0));
  ASSERT_TRUE(pm::PeekMsg(App.habMain, &m, {}, UM_READY, UM_READY, pm::PM_REMOVE));
  DispatchMainMessage(m);
  ASSERT_TRUE(App.hwndXScale.load() && App.hwndYScale.load());
  EXPECT_EQ(pm::QueryWindowId(App.hwndXScale), XSCALE_ID);
  EXPECT_EQ(pm::QueryWindowId(App.hwndYScale), YSCALE_ID);
  pm::WindowPos frame;
  ASSERT_TRUE(pm::QueryWindowPos(App.hwndFrame, &frame));
  // RectL only groups four numbers here: position 0, 0, then width and height, not a right and top
  // edge.
  EXPECT_EQ((pm::RectL{frame.x, frame.y, frame.cx, frame.cy}), (pm::RectL{0, 0, 400, 400}));
  EXPECT_TRUE(frame.visible);
  const auto widget = pm::probe::QueryFrameWidget(App.hwndFrame);
  ASSERT_TRUE(widget);
  EXPECT_TRUE(widget->shown);
  EXPECT_EQ(widget->geometry.xLeft, 0);
  EXPECT_EQ(widget->geometry.yBottom, 0) << "the lower-left corner of the screen";
  EXPECT_EQ(App.hwndHScroll.load(), pm::WindowFromId(App.hwndFrame, pm::FID_HORZSCROLL));
  // The size first, then the first view: 0 to 1 both ways at magnification 1.
  pm::RectL client;
  ASSERT_TRUE(pm::QueryWindowRect(App.hwndClient, &client));
  const auto taken = TakeForDrawing();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].msg, UM_SIZE);
  // The drawing thread is told the client's size, not the frame's 400 by 400, which also holds the
  // borders and bars. The rectangle starts at 0, so its right and top edges are the width and
  // height.
  EXPECT_EQ(ClientSizeOf(taken[0].message).width, client.xRight);
  EXPECT_EQ(ClientSizeOf(taken[0].message).height, client.yTop);
  EXPECT_EQ(taken[1].msg, UM_SCALE);
  const AxisLimits& first = taken[1].limits;
  EXPECT_EQ(
      (std::vector<double>{first.MinX, first.MinY, first.MaxX, first.MaxY, first.MagX, first.MagY}),
      (std::vector<double>{0, 0, 1, 1, 1, 1}));
  EXPECT_TRUE(capture.Messages().empty());
}

}  // namespace
