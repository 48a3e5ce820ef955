// The frame controls of the creation flags: decorations and icon, the menu bar with
// WM_INITMENU, item attributes and commands, the accelerators, and the horizontal scroll
// bar's range, position and the commands of the user's actions.
#include <atomic>

#include "fixture.h"
#include "platform/controls.h"
#include "platform/params.h"
#include "platform/probe.h"
#include "platform/resources.h"
#include "platform/simulate.h"
#include "recorder.h"
#include "test_resources.h"

namespace {

using namespace pmtest;
namespace sim = pm::simulate;

constexpr std::uint32_t kAllControls = 0xC8BF;  // what the program's frame asks for

// What the client knows when WM_INITMENU arrives, and what it does then: the pull-down is
// not shown yet, and its items can still be changed.
bool gPullDownOpenAtInitMenu = true;
pm::Hwnd gFrame;
pm::MResult InitMenuProc(pm::Hwnd hwnd, pm::Msg msg, pm::MParam mp1, pm::MParam mp2) {
  if (msg == pm::WM_INITMENU && pm::LowShort(mp1) == kServices) {
    gPullDownOpenAtInitMenu = pm::probe::QueryMenuItem(gFrame, kServices)->open;
    const auto window = pm::HandleFromMp<pm::Hwnd>(mp2);
    // Copy disabled and Paste enabled, with the values the program uses.
    pm::SendMsg(window, pm::MM_SETITEMATTR, pm::MpFromShorts(kCopy, 1),
                pm::MpFromShorts(pm::MIA_DISABLED, pm::MIA_DISABLED));
    pm::SendMsg(window, pm::MM_SETITEMATTR, pm::MpFromShorts(kPaste, 1),
                pm::MpFromShorts(pm::MIA_DISABLED, 0xBFFF));
  }
  return RecordingWindowProc(hwnd, msg, mp1, mp2);
}

class FrameControlsTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    RegisterTestResources();
    gRecorded.clear();
    ASSERT_TRUE(pm::RegisterClass(hab, "Controlled", &InitMenuProc, 0, 0));
    frame = pm::CreateStdWindow(pm::HWND_DESKTOP, 0, kAllControls, "Controlled", "Tracely", 0,
                                kFrameResources, &client);
    ASSERT_TRUE(frame);
    gFrame = frame;
    ASSERT_TRUE(pm::SetWindowPos(frame, {}, 0, 0, 400, 400,
                                 pm::SWP_SIZE | pm::SWP_MOVE | pm::SWP_SHOW | pm::SWP_ACTIVATE));
    scrollBar = pm::WindowFromId(frame, pm::FID_HORZSCROLL);
    ASSERT_TRUE(scrollBar);
    gRecorded.clear();
  }
  void TearDown() override {
    pm::DestroyWindow(frame);
    LayerTest::TearDown();
  }
  // The messages of those numbers that the client got, once count of them came.
  std::vector<Seen> Await(std::initializer_list<pm::Msg> msgs, std::size_t count) {
    EXPECT_TRUE(ServeUntil([&] { return Recorded(msgs).size() >= count; }, hab));
    return Recorded(msgs);
  }
  pm::Hwnd frame, client, scrollBar;
};

TEST_F(FrameControlsTest, TheCreationFlagsGiveTheDecorationsAndTheControls) {
  const auto state = pm::probe::QueryFrameWidget(frame);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->decorations, pm::FCF_TITLEBAR | pm::FCF_SYSMENU | pm::FCF_MINBUTTON |
                                    pm::FCF_MAXBUTTON | pm::FCF_TASKLIST);
  EXPECT_TRUE(state->icon && state->menuBar && state->scrollBar);
  const pm::Hwnd menu = pm::WindowFromId(frame, pm::FID_MENU);
  ASSERT_TRUE(menu);
  EXPECT_TRUE(pm::WindowFromId(menu, kServices));
  EXPECT_EQ(pm::QueryWindowId(scrollBar), pm::FID_HORZSCROLL);
  EXPECT_EQ(pm::probe::QueryMenuItem(frame, kServices)->text, "&Services");
  EXPECT_EQ(pm::probe::QueryMenuItem(frame, kCut)->text, "Cu&t");
  // The client lies between the menu bar and the scroll bar.
  pm::WindowPos pos;
  ASSERT_TRUE(pm::QueryWindowPos(client, &pos));
  EXPECT_EQ(pos.cx, 400);
  EXPECT_GT(pos.y, 0);
  EXPECT_LT(pos.y + pos.cy, 400);
  // A user's resize reaches the client as WM_SIZE with the client's new size.
  const int bands = 400 - pos.cy;
  ASSERT_TRUE(pm::probe::ResizeFrameWidget(frame, {300, 250}));
  const auto sizes = Await({pm::WM_SIZE}, 1);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().hwnd, client);
  EXPECT_EQ(sizes.back().mp2, pm::MpFromShorts(300, static_cast<std::uint16_t>(250 - bands)));
}

TEST_F(FrameControlsTest, AFrameWhoseResourcesAreMissingIsNotMade) {
  struct Case {
    const char* name;
    std::uint32_t flags;
  };
  const Case cases[] = {
      {"menu", pm::FCF_MENU}, {"accelerators", pm::FCF_ACCELTABLE}, {"icon", pm::FCF_ICON}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pm::Hwnd inner;
    EXPECT_FALSE(
        pm::CreateStdWindow(pm::HWND_DESKTOP, 0, c.flags, "Controlled", "", 0, 999, &inner));
    EXPECT_EQ(pm::ErrorCode(pm::GetLastError(hab)), pm::ERR_RESOURCE_NOT_FOUND);
  }
}

TEST_F(FrameControlsTest, APullDownIsInitialisedBeforeItOpensAndItsChoicesAreCommands) {
  ASSERT_TRUE(sim::ClickMenuBarItem(frame, kServices));
  auto inits = Recorded({pm::WM_INITMENU});
  ASSERT_EQ(inits.size(), 1u);
  EXPECT_EQ(pm::LowShort(inits[0].mp1), kServices);
  EXPECT_EQ(pm::HandleFromMp<pm::Hwnd>(inits[0].mp2),
            pm::WindowFromId(pm::WindowFromId(frame, pm::FID_MENU), kServices));
  EXPECT_FALSE(gPullDownOpenAtInitMenu);
  EXPECT_TRUE(pm::probe::QueryMenuItem(frame, kServices)->open);
  EXPECT_FALSE(pm::probe::QueryMenuItem(frame, kCopy)->enabled);
  EXPECT_TRUE(pm::probe::QueryMenuItem(frame, kPaste)->enabled);

  // A disabled item gives nothing; an enabled one its command.
  ASSERT_TRUE(sim::ClickPullDownItem(frame, kCopy));
  ASSERT_TRUE(sim::ClickPullDownItem(frame, kPaste));
  auto commands = Await({pm::WM_COMMAND}, 1);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(pm::LowShort(commands[0].mp1), kPaste);
  EXPECT_EQ(pm::LowShort(commands[0].mp2), pm::CMDSRC_MENU);
  EXPECT_FALSE(pm::probe::QueryMenuItem(frame, kServices)->open);

  // An action-bar item with an empty pull-down is a command itself; another pull-down
  // initialises with its own id.
  ASSERT_TRUE(sim::ClickMenuBarItem(frame, kRePaint));
  commands = Await({pm::WM_COMMAND}, 2);
  EXPECT_EQ(pm::LowShort(commands[1].mp1), kRePaint);
  EXPECT_EQ(Recorded({pm::WM_INITMENU}).size(), 1u);
  ASSERT_TRUE(sim::ClickMenuBarItem(frame, kFiles));
  inits = Recorded({pm::WM_INITMENU});
  ASSERT_EQ(inits.size(), 2u);
  EXPECT_EQ(pm::LowShort(inits[1].mp1), kFiles);
  ASSERT_TRUE(sim::PressKeyInPullDown(sim::Key::Escape));
}

TEST_F(FrameControlsTest, MenuItemAttributesAreSetAndQueriedThroughTheMenuWindows) {
  const pm::Hwnd bar = pm::WindowFromId(frame, pm::FID_MENU);
  const pm::Hwnd services = pm::WindowFromId(bar, kServices);
  const pm::MParam disable = pm::MpFromShorts(pm::MIA_DISABLED, pm::MIA_DISABLED);
  // The action bar finds a pull-down's item only when asked to search the pull-downs.
  EXPECT_EQ(pm::SendMsg(bar, pm::MM_SETITEMATTR, pm::MpFromShorts(kCut, 0), disable), 0u);
  EXPECT_EQ(pm::SendMsg(bar, pm::MM_SETITEMATTR, pm::MpFromShorts(kCut, 1), disable), 1u);
  EXPECT_EQ(pm::SendMsg(services, pm::MM_QUERYITEMATTR, pm::MpFromShorts(kCut, 0),
                        pm::MIA_DISABLED | pm::MIA_CHECKED),
            pm::MIA_DISABLED);
  EXPECT_EQ(pm::SendMsg(bar, pm::MM_SETITEMATTR, pm::MpFromShorts(999, 1), disable), 0u);
  // From another thread the send is served by the menu's thread.
  std::atomic<pm::MResult> answer{0};
  Helper other(
      [&](pm::Hab) {
        answer = pm::SendMsg(services, pm::MM_SETITEMATTR, pm::MpFromShorts(kCut, 1),
                             pm::MpFromShorts(pm::MIA_DISABLED, 0));
      },
      false);
  ASSERT_TRUE(ServeUntil([&] { return answer.load() != 0; }, hab));
  EXPECT_TRUE(pm::probe::QueryMenuItem(frame, kCut)->enabled);
}

TEST_F(FrameControlsTest, SettingOneItemAttributeFromTheActionBarLeavesTheOtherAsItWas) {
  const pm::Hwnd bar = pm::WindowFromId(frame, pm::FID_MENU);
  struct Step {
    std::uint16_t attribute;
    bool on;
    pm::MResult attributesAfter;
  };
  const Step steps[] = {
      {pm::MIA_CHECKED, true, pm::MIA_CHECKED},
      {pm::MIA_DISABLED, true, pm::MIA_CHECKED | pm::MIA_DISABLED},
      {pm::MIA_CHECKED, false, pm::MIA_DISABLED},
      {pm::MIA_CHECKED, true, pm::MIA_CHECKED | pm::MIA_DISABLED},
      {pm::MIA_DISABLED, false, pm::MIA_CHECKED},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "attribute " << step.attribute << " on " << step.on);
    EXPECT_TRUE(pm::SetMenuItemAttribute(bar, kCut, step.attribute, step.on));
    EXPECT_EQ(pm::SendMsg(bar, pm::MM_QUERYITEMATTR, pm::MpFromShorts(kCut, 1),
                          pm::MIA_DISABLED | pm::MIA_CHECKED),
              step.attributesAfter);
  }
  EXPECT_FALSE(pm::SetMenuItemAttribute(bar, 999, pm::MIA_DISABLED, true));
}

// A check mark is the program's to set: it shows as set, reads back, and stays as it was
// when the user chooses the item, which is only a command.
TEST_F(FrameControlsTest, APullDownItemsCheckMarkIsShownReadBackAndLeftToTheProgram) {
  const pm::Hwnd services = pm::WindowFromId(pm::WindowFromId(frame, pm::FID_MENU), kServices);
  auto query = [&] {
    return pm::SendMsg(services, pm::MM_QUERYITEMATTR, pm::MpFromShorts(kCut, 0), pm::MIA_CHECKED);
  };
  auto check = [&](bool on) {
    return pm::SendMsg(services, pm::MM_SETITEMATTR, pm::MpFromShorts(kCut, 0),
                       pm::MpFromShorts(pm::MIA_CHECKED, on ? pm::MIA_CHECKED : 0));
  };
  EXPECT_EQ(query(), 0u);
  EXPECT_FALSE(pm::probe::QueryMenuItem(frame, kCut)->checked);
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "checked" : "unchecked");
    ASSERT_EQ(check(on), 1u);
    EXPECT_EQ(query(), on ? pm::MIA_CHECKED : 0u);
    EXPECT_EQ(pm::probe::QueryMenuItem(frame, kCut)->checked, on);
    gRecorded.clear();
    ASSERT_TRUE(sim::ClickMenuBarItem(frame, kServices));
    ASSERT_TRUE(sim::ClickPullDownItem(frame, kCut));
    const auto commands = Await({pm::WM_COMMAND}, 1);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(pm::CommandOf(commands[0].mp1), kCut);
    EXPECT_EQ(query(), on ? pm::MIA_CHECKED : 0u);
    EXPECT_EQ(pm::probe::QueryMenuItem(frame, kCut)->checked, on);
  }
}

// The wheel over the scroll bar scrolls a line a notch; over the client it is the client's.
TEST_F(FrameControlsTest, TheScrollBarKeepsItsWheelAndTheClientGetsItsOwn) {
  pm::SendMsg(scrollBar, pm::SBM_SETSCROLLBAR, 20, pm::MpFromShorts(0, 50));
  ASSERT_TRUE(sim::MouseWheel(frame, {100, -5}, 1));  // below the client: the bar
  ASSERT_TRUE(sim::MouseWheel(frame, {100, 100}, -1));
  const auto all = Await({pm::WM_HSCROLL, pm::WM_MOUSEWHEEL}, 2);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].msg, pm::WM_HSCROLL);
  EXPECT_EQ(pm::ScrollCommandOf(all[0].mp2), pm::SB_LINELEFT);
  EXPECT_EQ(all[1].msg, pm::WM_MOUSEWHEEL);
  EXPECT_EQ(all[1].hwnd, client);
  EXPECT_EQ(pm::WheelNotchesOf(all[1].mp2), -1);
}

// The pointer going from the client onto the scroll bar has left the client.
TEST_F(FrameControlsTest, ThePointerGoingOntoAFrameControlLeavesTheClient) {
  ASSERT_TRUE(sim::MouseMove(frame, {100, 100}));
  ASSERT_TRUE(sim::MouseMove(frame, {100, -5}));
  const auto seen = Await({pm::WM_MOUSEMOVE, pm::WM_MOUSELEAVE}, 2);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].msg, pm::WM_MOUSEMOVE);
  EXPECT_EQ(seen[1].msg, pm::WM_MOUSELEAVE);
  EXPECT_EQ(seen[1].hwnd, client);
}

TEST_F(FrameControlsTest, AcceleratorKeysAreCommandsToTheClient) {
  ASSERT_TRUE(sim::PressKeyInFrame(frame, sim::Key::F3));
  ASSERT_TRUE(sim::PressKeyInFrame(frame, sim::Key::F1));
  // A command that reaches the frame itself goes on to the client.
  pm::PostMsg(frame, pm::WM_COMMAND, pm::MpFromShorts(kOpen, 0), 0);
  const auto commands = Await({pm::WM_COMMAND}, 3);
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(pm::LowShort(commands[0].mp1), kQuit);
  EXPECT_EQ(pm::LowShort(commands[0].mp2), pm::CMDSRC_ACCELERATOR);
  EXPECT_EQ(pm::LowShort(commands[1].mp1), kInstructions);
  EXPECT_EQ(commands[2].hwnd, client);
  EXPECT_EQ(pm::LowShort(commands[2].mp1), kOpen);
}

TEST_F(FrameControlsTest, TheScrollBarTakesItsRangeAndPositionFromAnyThread) {
  std::atomic<bool> done{false};
  Helper other(
      [&](pm::Hab) {
        done = pm::SendMsg(scrollBar, pm::SBM_SETSCROLLBAR, 0, pm::MpFromShorts(0, 50)) == 1 &&
               pm::SendMsg(scrollBar, pm::SBM_SETPOS, 20, 0) == 1;
      },
      false);
  ASSERT_TRUE(ServeUntil([&] { return done.load(); }, hab));
  EXPECT_EQ(pm::SendMsg(scrollBar, pm::SBM_QUERYPOS, 0, 0), 20u);
  EXPECT_EQ(pm::SendMsg(scrollBar, pm::SBM_QUERYRANGE, 0, 0), pm::MpFromShorts(0, 50));
  const auto state = pm::probe::QueryScrollBar(frame);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->maximum, 50);
  EXPECT_EQ(state->position, 20);
  pm::SendMsg(scrollBar, pm::SBM_SETPOS, 70, 0);  // kept within the range
  EXPECT_EQ(pm::SendMsg(scrollBar, pm::SBM_QUERYPOS, 0, 0), 50u);
  EXPECT_TRUE(Recorded({pm::WM_HSCROLL}).empty());  // the program's own changes report nothing
}

// The user's actions, as the client receives them: the command in the high half of mp2,
// the position in the low half; the thumb waits for SBM_SETPOS after line and page commands.
TEST_F(FrameControlsTest, TheUsersScrollBarActionsArriveAsScrollCommands) {
  pm::SendMsg(scrollBar, pm::SBM_SETSCROLLBAR, 20, pm::MpFromShorts(0, 50));
  struct Case {
    sim::ScrollPart part;
    std::uint16_t command;
  };
  const Case cases[] = {{sim::ScrollPart::LineRight, pm::SB_LINERIGHT},
                        {sim::ScrollPart::LineLeft, pm::SB_LINELEFT},
                        {sim::ScrollPart::PageRight, pm::SB_PAGERIGHT},
                        {sim::ScrollPart::PageLeft, pm::SB_PAGELEFT}};
  std::size_t seen = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_TRUE(sim::ClickScrollBar(frame, c.part));
    const auto scrolls = Await({pm::WM_HSCROLL}, ++seen);
    ASSERT_EQ(scrolls.size(), seen);
    EXPECT_EQ(pm::LowShort(scrolls.back().mp1), pm::FID_HORZSCROLL);
    EXPECT_EQ(scrolls.back().mp2, pm::MpFromShorts(20, c.command));
    EXPECT_EQ(pm::probe::QueryScrollBar(frame)->position, 20);
  }

  // A drag tracks the thumb and ends with its final position; no end-scroll follows.
  gRecorded.clear();
  ASSERT_TRUE(sim::DragScrollThumb(frame, {25, 30, 35}));
  const auto drag = Await({pm::WM_HSCROLL}, 4);
  ASSERT_GE(drag.size(), 2u);
  for (std::size_t i = 0; i + 1 < drag.size(); ++i) {
    EXPECT_EQ(pm::HighShort(drag[i].mp2), pm::SB_SLIDERTRACK);
  }
  EXPECT_EQ(drag.back().mp2, pm::MpFromShorts(35, pm::SB_SLIDERPOSITION));
  EXPECT_EQ(pm::LowShort(drag[drag.size() - 2].mp2), 35);
  // Whatever the drag posted is queued before a message posted after it.
  constexpr pm::Msg UM_MARK = pm::WM_USER + 30;
  pm::PostMsg(client, UM_MARK, 0, 0);
  const auto all = Await({pm::WM_HSCROLL, UM_MARK}, drag.size() + 1);
  EXPECT_EQ(all.back().msg, UM_MARK);
  for (const Seen& s : all) EXPECT_NE(pm::HighShort(s.mp2), pm::SB_ENDSCROLL);
}

}  // namespace
