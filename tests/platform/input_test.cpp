// Mouse messages go to the topmost visible window under the pointer, or to the capture
// window, in that window's coordinates; system pointers and the pointer shown.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/dialogs.h"
#include "platform/input.h"
#include "platform/params.h"
#include "platform/probe.h"
#include "platform/simulate.h"
#include "recorder.h"

namespace {

using namespace pmtest;
namespace sim = pm::simulate;

// Drives simulated mouse, wheel and drop input into a frame and checks which window got which
// message. The client and its children share one window class, whose procedure records what it
// gets in the global list gRecorded. A test clears that list, acts, serves messages until the
// expected one is recorded, and then compares the receiving window, the position in mp1 and the
// modifiers in mp2. Points are given in the frame's coordinates and expected in the receiver's, so
// the layout built in SetUp is the basis of the numbers in the tests.
class InputTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    // The list outlives a single test, so what an earlier one recorded is dropped here; the second
    // clear below drops what creating and showing these windows added.
    gRecorded.clear();
    ASSERT_TRUE(pm::RegisterClass(hab, "Recorder", &RecordingWindowProc, 0, 0));
    // With no frame controls asked for, the client starts at the frame's origin, so a point in the
    // frame has the same numbers in the client.
    frame = pm::CreateStdWindow(pm::HWND_DESKTOP, 0, 0, "Recorder", "Input", 0, 1, &client);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(pm::SetWindowPos(frame, {}, 0, 0, 400, 400,
                                 pm::SWP_SIZE | pm::SWP_MOVE | pm::SWP_SHOW | pm::SWP_ACTIVATE));
    // In client coordinates a covers 100 to 199 both ways and b 150 to 249, so they overlap from
    // 150 to 199. The grandchild g lies inside a at 110 to 129. The hidden child covers 0 to 49
    // but lacks WS_VISIBLE, so points there belong to the client.
    a = Child(client, 100, 100, 100, 100, pm::WS_VISIBLE);
    g = Child(a, 10, 10, 20, 20, pm::WS_VISIBLE);
    b = Child(client, 150, 150, 100, 100, pm::WS_VISIBLE);
    hidden = Child(client, 0, 0, 50, 50, 0);
    gRecorded.clear();
  }
  void TearDown() override {
    // The capture is set on the desktop, not on the frame, so it is released here for tests that
    // end while still holding it.
    pm::SetCapture(pm::HWND_DESKTOP, {});
    pm::DestroyWindow(frame);
    LayerTest::TearDown();
  }
  // HWND_TOP puts each new child above its siblings, which is why b, made after a, wins where they
  // overlap.
  pm::Hwnd Child(pm::Hwnd parent, int x, int y, int cx, int cy, std::uint32_t style) {
    return pm::CreateWindow(parent, "Recorder", "", style, x, y, cx, cy, parent, pm::HWND_TOP, 7);
  }
  // Presses and releases button 1 at point; the press as the window procedure got it.
  Seen Click(pm::PointL point) {
    gRecorded.clear();
    EXPECT_TRUE(sim::MouseDown(frame, point));
    EXPECT_TRUE(sim::MouseUp(frame, point));
    // The release is sent after the press, so once it has been recorded the press has been handled
    // too.
    EXPECT_TRUE(ServeUntil([] { return !Recorded({pm::WM_BUTTON1UP}).empty(); }, hab));
    auto downs = Recorded({pm::WM_BUTTON1DOWN});
    // With no press recorded, an empty Seen makes the caller's comparison fail instead of indexing
    // an empty list.
    return downs.empty() ? Seen{} : downs[0];
  }
  pm::Hwnd frame, client, a, g, b, hidden;
};

// Packs a position as mouse messages carry it. The casts keep the low 16 bits, so -100 becomes
// 65436, the pattern that reads as -100 again when taken as signed.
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
  // Each local point is the frame point less the window's origin: {120, 180} less (100, 100) is
  // {20, 80} in a, and {115, 112} less (110, 110) is {5, 2} in g. The point {170, 170} is inside
  // both a and b, and the last one is inside the hidden child.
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
  // The point is outside g, so its position there is partly negative: 10 - 110 is -100 and 300 -
  // 110 is 190.
  down = Click({10, 300});
  EXPECT_EQ(down.hwnd, g);
  EXPECT_EQ(down.mp1, At(-100, 190));

  // The capture goes with its window.
  ASSERT_TRUE(pm::DestroyWindow(a));
  // The capture was held by g, which is destroyed along with its parent a.
  EXPECT_FALSE(pm::QueryCapture(pm::HWND_DESKTOP));
  down = Click({115, 112});
  EXPECT_EQ(down.hwnd, client);
  EXPECT_EQ(down.mp1, At(115, 112));

  ASSERT_TRUE(pm::SetCapture(pm::HWND_DESKTOP, b));
  // An empty handle releases the capture, while a handle that names no window is refused, as the
  // last line checks.
  ASSERT_TRUE(pm::SetCapture(pm::HWND_DESKTOP, {}));
  EXPECT_EQ(Click({50, 50}).hwnd, client);
  EXPECT_FALSE(pm::SetCapture(pm::HWND_DESKTOP, pm::Hwnd{999999}));
}

TEST_F(InputTest, DoubleClicksRightButtonAndMovesBecomeTheirMessages) {
  ASSERT_TRUE(sim::MouseDoubleClick(frame, {60, 60}));
  ASSERT_TRUE(sim::MouseDown(frame, {61, 62}, sim::Button::Two));
  ASSERT_TRUE(sim::MouseUp(frame, {61, 62}, sim::Button::Two));
  // This move comes last and onto a different window, so its arrival there tells that the button
  // messages before it are all in.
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
  // Moves are left out of the order because the clicks may bring some of their own; only the
  // button messages have a fixed sequence.
  for (const Seen& s : Recorded(mouse)) {
    if (s.msg != pm::WM_MOUSEMOVE) order.push_back(s.msg);
  }
  // A double click is four messages: the second press comes as WM_BUTTON1DBLCLK in place of a
  // second WM_BUTTON1DOWN, and each press has its release.
  EXPECT_EQ(order, (std::vector<pm::Msg>{pm::WM_BUTTON1DOWN, pm::WM_BUTTON1UP, pm::WM_BUTTON1DBLCLK,
                                         pm::WM_BUTTON1UP, pm::WM_BUTTON2DOWN, pm::WM_BUTTON2UP}));
  EXPECT_EQ(Recorded({pm::WM_BUTTON2DOWN})[0].mp1, At(61, 62));
  EXPECT_EQ(Recorded({pm::WM_MOUSEMOVE}).back().mp1, At(20, 80));
}

// The modifiers held ride in mp2's high half of every mouse message; its low half stays 0.
TEST_F(InputTest, MouseMessagesCarryTheModifiersOfTheMoment) {
  struct Case {
    const char* name;
    std::function<bool()> act;
    pm::Msg msg;
    std::uint16_t flags;
  };
  // A lambda cannot capture a member by name, so the frame's handle is copied to a local first.
  const pm::Hwnd f = frame;
  // The rows run in order as one sequence of input: button 1 goes down, the pointer moves, button
  // 1 comes up, then button 2 goes down and the pointer moves again. The two rows without
  // modifiers follow rows with them, so a flag that stuck would show. Every point has y at 300,
  // above a and b, so the client gets them all.
  const Case cases[] = {
      {"Shift+press",
       [f] {
         return sim::MouseDown(f, {50, 300}, sim::Button::One, sim::kShift);
       },
       pm::WM_BUTTON1DOWN, pm::KC_SHIFT},
      {"Ctrl+Alt+move",
       [f] {
         return sim::MouseMove(f, {60, 300}, sim::kCtrl | sim::kAlt);
       },
       pm::WM_MOUSEMOVE, pm::KC_CTRL | pm::KC_ALT},
      {"plain release",
       [f] {
         return sim::MouseUp(f, {60, 300});
       },
       pm::WM_BUTTON1UP, 0},
      {"Ctrl+right press",
       [f] {
         return sim::MouseDown(f, {60, 300}, sim::Button::Two, sim::kCtrl);
       },
       pm::WM_BUTTON2DOWN, pm::KC_CTRL},
      {"plain move",
       [f] {
         return sim::MouseMove(f, {61, 300});
       },
       pm::WM_MOUSEMOVE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gRecorded.clear();
    ASSERT_TRUE(c.act());
    ASSERT_TRUE(ServeUntil([&] { return !Recorded({c.msg}).empty(); }, hab));
    const Seen got = Recorded({c.msg}).back();
    EXPECT_EQ(got.hwnd, client);
    EXPECT_EQ(pm::MouseFlagsOf(got.mp2), c.flags);
    EXPECT_EQ(pm::LowShort(got.mp2), 0);
  }
  // Button 2 is still down from the fourth row; it is let go so that the test does not end with a
  // button held.
  sim::MouseUp(frame, {61, 300}, sim::Button::Two);
}

// Wheel notches go where a click would, or to the capture, signed, with the modifiers.
TEST_F(InputTest, WheelNotchesAreRoutedLikeClicksWithTheirSignAndModifiers) {
  struct Case {
    const char* name;
    pm::Hwnd capture;
    pm::PointL at;
    int notches;
    sim::Modifiers held;
    pm::Hwnd to;
    pm::PointL local;
    std::uint16_t flags;
  };
  // An empty capture means the window under the pointer gets the wheel. In the last row b holds
  // the capture and the point is outside it: {50, 300} less b's origin (150, 150) is {-100, 150}.
  const Case cases[] = {
      {"away over a child", {}, {120, 180}, 1, sim::kNoModifiers, a, {20, 80}, 0},
      {"towards, Ctrl, client", {}, {50, 300}, -2, sim::kCtrl, client, {50, 300}, pm::KC_CTRL},
      {"Shift over the sibling", {}, {170, 170}, 3, sim::kShift, b, {20, 20}, pm::KC_SHIFT},
      {"Alt", {}, {50, 300}, -1, sim::kAlt, client, {50, 300}, pm::KC_ALT},
      {"to the capture", b, {50, 300}, 1, sim::kNoModifiers, b, {-100, 150}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gRecorded.clear();
    // Set for every row, since an empty handle here also releases a capture.
    ASSERT_TRUE(pm::SetCapture(pm::HWND_DESKTOP, c.capture));
    ASSERT_TRUE(sim::MouseWheel(frame, c.at, c.notches, c.held));
    ASSERT_TRUE(ServeUntil([] { return !Recorded({pm::WM_MOUSEWHEEL}).empty(); }, hab));
    const auto wheels = Recorded({pm::WM_MOUSEWHEEL});
    // Several notches turned at once stay one message with their count; 3 notches are not three
    // messages.
    ASSERT_EQ(wheels.size(), 1u);
    EXPECT_EQ(wheels[0].hwnd, c.to);
    // PointerOf gives signed coordinates back, which the capture row with its -100 relies on.
    EXPECT_EQ(pm::PointerOf(wheels[0].mp1), c.local);
    EXPECT_EQ(pm::WheelNotchesOf(wheels[0].mp2), c.notches);
    EXPECT_EQ(pm::WheelFlagsOf(wheels[0].mp2), c.flags);
  }
}

// The pointer's leaving, in order with the mouse messages: what the client's procedures
// saw of WM_MOUSEMOVE and WM_MOUSELEAVE, as (window, message) pairs.
class PointerLeaveTest : public InputTest {
 protected:
  using Step = std::pair<pm::Hwnd, pm::Msg>;
  // What arrived since the last call, once everything posted so far has come.
  std::vector<Step> Arrived() {
    // Posted messages come in order, so when this mark is recorded the moves and leaves posted
    // before it have been recorded as well. That makes it possible to check that a leave did not
    // come.
    constexpr pm::Msg UM_MARK = pm::WM_USER + 31;
    pm::PostMsg(client, UM_MARK, 0, 0);
    EXPECT_TRUE(ServeUntil([] { return !Recorded({UM_MARK}).empty(); }, hab));
    std::vector<Step> steps;
    for (const Seen& s : Recorded({pm::WM_MOUSEMOVE, pm::WM_MOUSELEAVE})) {
      steps.emplace_back(s.hwnd, s.msg);
    }
    // Clears the mark too; if it stayed, the next call's wait would end at once.
    gRecorded.clear();
    return steps;
  }
  static constexpr pm::Msg kMove = pm::WM_MOUSEMOVE;
  static constexpr pm::Msg kLeave = pm::WM_MOUSELEAVE;
};

TEST_F(PointerLeaveTest, AWindowIsToldOnceWhenThePointerGoesOntoAnotherOrOffTheFrame) {
  ASSERT_TRUE(sim::MouseMove(frame, {50, 300}));
  ASSERT_TRUE(sim::MouseMove(frame, {60, 300}));
  // Moving within the same window brings no leave.
  EXPECT_EQ(Arrived(), (std::vector<Step>{{client, kMove}, {client, kMove}}));
  ASSERT_TRUE(sim::MouseMove(frame, {120, 180}));  // onto a
  ASSERT_TRUE(sim::MouseMove(frame, {115, 112}));  // onto a's child g
  ASSERT_TRUE(sim::MouseMove(frame, {50, 300}));   // back onto the client
  // Each change of window gives the leave to the old one before the move to the new one. A child
  // counts as another window: going from a onto g tells a that the pointer left, though g lies
  // inside it.
  EXPECT_EQ(
      Arrived(),
      (std::vector<Step>{
          {client, kLeave}, {a, kMove}, {a, kLeave}, {g, kMove}, {g, kLeave}, {client, kMove}}));
  ASSERT_TRUE(sim::MouseLeaveFrame(frame));
  ASSERT_TRUE(sim::MouseLeaveFrame(frame));
  // The second departure from the frame adds nothing, as no window has the pointer any more.
  EXPECT_EQ(Arrived(), (std::vector<Step>{{client, kLeave}}));
  // Coming back starts a new stay: no leave for what was left already.
  ASSERT_TRUE(sim::MouseMove(frame, {120, 180}));
  EXPECT_EQ(Arrived(), (std::vector<Step>{{a, kMove}}));
}

TEST_F(PointerLeaveTest, TheCaptureWindowIsToldOnlyWhenItLetsGo) {
  ASSERT_TRUE(sim::MouseMove(frame, {125, 185}));  // over a
  ASSERT_TRUE(pm::SetCapture(pm::HWND_DESKTOP, a));
  ASSERT_TRUE(sim::MouseMove(frame, {50, 300}));  // off a, over the client
  ASSERT_TRUE(sim::MouseLeaveFrame(frame));
  // While a holds the capture, the move over the client still goes to a, and neither that move nor
  // leaving the frame brings a leave.
  EXPECT_EQ(Arrived(), (std::vector<Step>{{a, kMove}, {a, kMove}}));
  // The pointer went away during the capture, so the leave held back until now is due on release.
  ASSERT_TRUE(pm::SetCapture(pm::HWND_DESKTOP, {}));
  EXPECT_EQ(Arrived(), (std::vector<Step>{{a, kLeave}}));

  // Let go while the pointer is still over it: told when the pointer then goes.
  ASSERT_TRUE(sim::MouseMove(frame, {121, 180}));
  ASSERT_TRUE(pm::SetCapture(pm::HWND_DESKTOP, a));
  ASSERT_TRUE(sim::MouseMove(frame, {122, 180}));
  ASSERT_TRUE(pm::SetCapture(pm::HWND_DESKTOP, {}));
  // The pointer is at {122, 180}, still over a, so releasing the capture brings no leave; the next
  // move, onto the client, does.
  EXPECT_EQ(Arrived(), (std::vector<Step>{{a, kMove}, {a, kMove}}));
  ASSERT_TRUE(sim::MouseMove(frame, {50, 300}));
  EXPECT_EQ(Arrived(), (std::vector<Step>{{a, kLeave}, {client, kMove}}));

  // A window that had the pointer before another took the capture is told at once.
  ASSERT_TRUE(pm::SetCapture(pm::HWND_DESKTOP, b));
  ASSERT_TRUE(sim::MouseMove(frame, {120, 180}));
  // The point lies over a, but the move goes to b as the capture window. The client, which had the
  // pointer last, gets its leave first.
  EXPECT_EQ(Arrived(), (std::vector<Step>{{client, kLeave}, {b, kMove}}));
}

TEST_F(InputTest, SystemPointersAndThePointerShown) {
  const pm::Hptr arrow = pm::QuerySysPointer(pm::HWND_DESKTOP, pm::SPTR_ARROW, false);
  const pm::Hptr move = pm::QuerySysPointer(pm::HWND_DESKTOP, pm::SPTR_MOVE, false);
  ASSERT_TRUE(arrow && move);
  EXPECT_NE(arrow, move);
  // Asking twice for the same system pointer gives the same handle, so handles can be compared; an
  // unknown id gives an empty one.
  EXPECT_EQ(pm::QuerySysPointer(pm::HWND_DESKTOP, pm::SPTR_MOVE, false), move);
  EXPECT_FALSE(pm::QuerySysPointer(pm::HWND_DESKTOP, 99, false));

  ASSERT_TRUE(pm::SetPointer(pm::HWND_DESKTOP, move));
  EXPECT_EQ(pm::QueryPointer(pm::HWND_DESKTOP), move);
  EXPECT_EQ(pm::probe::ClientPointer(frame), pm::SPTR_MOVE);
  EXPECT_FALSE(pm::SetPointer(pm::HWND_DESKTOP, pm::Hptr{99}));
  // The refused handle leaves the pointer set before it showing.
  EXPECT_EQ(pm::probe::ClientPointer(frame), pm::SPTR_MOVE);

  // A window that does not set a pointer itself shows the arrow as the mouse moves over it.
  ASSERT_TRUE(sim::MouseMove(frame, {300, 50}));
  ASSERT_TRUE(ServeUntil([&] { return pm::probe::ClientPointer(frame) == pm::SPTR_ARROW; }, hab));

  // Set on another thread, the pointer is shown by the main thread.
  std::atomic<bool> done{false};
  Helper other([&](pm::Hab) { done = pm::SetPointer(pm::HWND_DESKTOP, move); }, false);
  // The main thread goes on serving messages while the helper runs, as the pointer is shown from
  // here.
  ASSERT_TRUE(ServeUntil([&] { return done.load(); }, hab));
  EXPECT_EQ(pm::probe::ClientPointer(frame), pm::SPTR_MOVE);
  // Puts the arrow back, since the pointer is set for the desktop and not for this frame.
  pm::SetPointer(pm::HWND_DESKTOP, arrow);
}

TEST_F(InputTest, LoadingADialogThatHasNoTemplateFailsWithTheLastError) {
  EXPECT_FALSE(pm::LoadDlg(pm::HWND_DESKTOP, client, nullptr, 306, nullptr));
  // The last error holds severity and code packed in one value, so the expected value is built the
  // same way.
  EXPECT_EQ(pm::GetLastError(hab), pm::MakeErrorId(pm::SEVERITY_ERROR, pm::ERR_RESOURCE_NOT_FOUND));
}

// A drop reaches the frame's client wherever it lands, with its paths in order and the
// modifiers held; its paths are the first taker's.
TEST_F(InputTest, DroppedFilesBecomeOneMessageToTheClientWithTheirPathsAndModifiers) {
  struct Case {
    const char* name;
    std::vector<std::string> paths;
    sim::Modifiers held;
    std::uint16_t flags;
  };
  // The two-file row is not in alphabetical order and has a space in a name, so sorting or
  // splitting the paths would show.
  const Case cases[] = {
      {"one, over a child", {"/tmp/one.dat"}, sim::kNoModifiers, 0},
      {"two with Ctrl", {"/tmp/b d.dat", "/tmp/a.dat"}, sim::kCtrl, pm::KC_CTRL},
      {"Shift and Ctrl", {"/x"}, sim::kShift | sim::kCtrl, pm::KC_SHIFT | pm::KC_CTRL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gRecorded.clear();
    // {110, 110} is where g starts inside a, yet the message is expected at the client, unlike a
    // click at the same point.
    ASSERT_TRUE(sim::DropFiles(frame, c.paths, c.held, {110, 110}));
    ASSERT_TRUE(ServeUntil([] { return !Recorded({pm::WM_DROPFILES}).empty(); }, hab));
    const std::vector<Seen> drops = Recorded({pm::WM_DROPFILES});
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].hwnd, client);
    const pm::FileDrop drop = pm::TakeFileDrop(drops[0].mp1, drops[0].mp2);
    EXPECT_EQ(drop.paths, c.paths);
    EXPECT_EQ(drop.flags, c.flags);
    // The first take removed the paths, so a second one with the same parameters finds none; a
    // receiver has to keep what it took.
    EXPECT_TRUE(pm::TakeFileDrop(drops[0].mp1, drops[0].mp2).paths.empty());
  }
  EXPECT_FALSE(sim::DropFiles(frame, {}));  // nothing to drop is refused
}

}  // namespace
