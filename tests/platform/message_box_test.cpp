// Message boxes: their buttons, icons and answers; asked for on another thread while the
// main thread waits; and the main thread's work that goes on behind a box.
#include <atomic>

#include "fixture.h"
#include "modal_fixture.h"
#include "platform/dialogs.h"
#include "platform/simulate.h"
#include "tests/wait_until.h"

namespace {

using namespace pmtest;
namespace sim = pm::simulate;
using Kind = pm::probe::ModalWindowState::Kind;

// Each test drives a message box from two threads: a Helper thread waits for the box, keeps a
// snapshot of it and acts as the user, while the main thread blocks in MessageBox or in a thread
// wait. The helper therefore has to be started before the blocking call, which ends when the box
// is answered. Results cross threads through atomics, and the snapshot is read after its atomic
// flag is seen set. Paints are counted in a global by the window procedure, so a test can tell
// that painting went on behind a box.
std::atomic<int> gPaints{0};
// Counts the paint first, then passes it on to the default procedure. That procedure validates the
// window, so an invalidation that has been painted isn't asked for again.
pm::MResult CountingPaints(pm::Hwnd hwnd, pm::Msg msg, pm::MParam mp1, pm::MParam mp2) {
  if (msg == pm::WM_PAINT) ++gPaints;
  return pm::DefWindowProc(hwnd, msg, mp1, mp2);
}

class MessageBoxTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    window = std::make_unique<Frame>(hab, &CountingPaints);
    ASSERT_TRUE(pm::SetWindowPos(window->frame, {}, 0, 0, 300, 200,
                                 pm::SWP_SIZE | pm::SWP_MOVE | pm::SWP_SHOW));
    ASSERT_TRUE(ServeUntil([] { return gPaints > 0; }, hab));  // the first paint is done
  }
  std::unique_ptr<Frame> window;
};

TEST_F(MessageBoxTest, TheStyleGivesTheButtonsTheIconAndTheAnswer) {
  struct Case {
    std::uint32_t style;
    sim::Key key;
    std::vector<std::string> buttons;
    std::uint32_t icon;
    std::uint32_t answer;
  };
  // Enter takes the default button, which is the first unless MB_DEFBUTTON2 moves it: OK and
  // Cancel with that flag answer MBID_CANCEL. Escape answers Cancel where there is one, and OK
  // when OK is the sole button.
  const Case cases[] = {
      {pm::MB_OK, sim::Key::Enter, {"OK"}, pm::MB_NOICON, pm::MBID_OK},
      {pm::MB_OK, sim::Key::Escape, {"OK"}, pm::MB_NOICON, pm::MBID_OK},
      {pm::MB_OKCANCEL, sim::Key::Escape, {"OK", "Cancel"}, pm::MB_NOICON, pm::MBID_CANCEL},
      {pm::MB_OKCANCEL | pm::MB_DEFBUTTON2,
       sim::Key::Enter,
       {"OK", "Cancel"},
       pm::MB_NOICON,
       pm::MBID_CANCEL},
      {pm::MB_YESNO | pm::MB_ICONQUESTION,
       sim::Key::Enter,
       {"&Yes", "&No"},
       pm::MB_ICONQUESTION,
       pm::MBID_YES},
      {pm::MB_CANCEL | pm::MB_CUACRITICAL | pm::MB_MOVEABLE,
       sim::Key::Enter,
       {"Cancel"},
       pm::MB_CUACRITICAL,
       pm::MBID_CANCEL},
      {pm::MB_ENTERCANCEL | pm::MB_CUAWARNING,
       sim::Key::Enter,
       {"Enter", "Cancel"},
       pm::MB_CUAWARNING,
       pm::MBID_ENTER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    std::optional<pm::probe::ModalWindowState> shown;
    // Stored after shown is filled in, so once the main thread reads true here it can read shown
    // without a lock.
    std::atomic<bool> pressed{false};
    Helper user(
        [&](pm::Hab) {
          shown = WaitForModal(Kind::MessageBox);
          pressed = shown && sim::PressKeyInModal(c.key);
        },
        false);
    EXPECT_EQ(pm::MessageBox(pm::HWND_DESKTOP, window->client, "Some Paste Data Ignored",
                             "Column Overflow", 0, c.style),
              c.answer);
    // MessageBox can return before the helper is back from its key press. Waiting for the flag
    // keeps the checks below from reading shown too early, and sends are served meanwhile.
    ASSERT_TRUE(WaitFor([&] { return pressed.load(); }));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, "Column Overflow");
    EXPECT_EQ(shown->text, "Some Paste Data Ignored");
    EXPECT_EQ(shown->buttons, c.buttons);
    EXPECT_EQ(shown->icon, c.icon);
    EXPECT_TRUE(shown->applicationModal);
    // The box was given the client window as its owner; the state reports the frame around it.
    EXPECT_EQ(shown->ownerFrame, window->frame);
  }
}

// Lives on the test's stack and reaches the new thread as an integer-sized argument, so that
// thread must have ended before the test returns.
struct Asker {
  pm::Hwnd owner;
  std::atomic<std::uint32_t> answer{0};
};

// Connects with Initialize but creates no message queue, then blocks in MessageBox until the user
// has answered.
void AskingThread(std::uintptr_t arg) {
  auto* asker = reinterpret_cast<Asker*>(arg);
  pm::Initialize(0);
  asker->answer =
      pm::MessageBox(pm::HWND_DESKTOP, asker->owner, "Unable to put bitmap", "Child Hide", 1001,
                     pm::MB_CANCEL | pm::MB_CUACRITICAL | pm::MB_MOVEABLE);
}

// The box of a thread without a queue of its own, while the main thread is blocked in a
// thread wait: the main thread shows it, and the user's click ends both waits.
TEST_F(MessageBoxTest, ABoxAskedForOnAnotherThreadIsShownWhileTheMainThreadWaits) {
  Asker asker;
  asker.owner = window->client;
  std::optional<pm::probe::ModalWindowState> shown;
  std::atomic<bool> clicked{false};
  Helper user(
      [&](pm::Hab) {
        shown = WaitForModal(Kind::MessageBox);
        clicked = shown && sim::ClickButtonInModal("Cancel");
      },
      false);
  pm::Tid tid;
  ASSERT_EQ(
      pm::CreateThread(&tid, &AskingThread, reinterpret_cast<std::uintptr_t>(&asker), 0, 8192),
      pm::NO_ERROR);
  // Returns once the asking thread has ended, so the answer is stored by the time it is checked
  // and asker is no longer used.
  EXPECT_EQ(pm::WaitThread(tid), pm::NO_ERROR);
  EXPECT_EQ(asker.answer.load(), pm::MBID_CANCEL);
  ASSERT_TRUE(WaitFor([&] { return clicked.load(); }));
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->title, "Child Hide");
  EXPECT_EQ(shown->icon, pm::MB_CUACRITICAL);
  EXPECT_EQ(shown->ownerFrame, window->frame);
}

// Behind a box the main thread still paints what is invalidated, and a WM_QUIT that came
// meanwhile is left for its own loop.
TEST_F(MessageBoxTest, BehindABoxTheMainThreadPaintsAndKeepsAQuitForItsLoop) {
  std::atomic<bool> pressed{false};
  // Read before the helper exists, so the paint that the helper causes can't already be in the
  // number.
  const int paintsBefore = gPaints;
  Helper user(
      [&](pm::Hab) {
        if (!WaitForModal(Kind::MessageBox)) return;
        pm::InvalidateRect(window->client, nullptr, false);
        pm::PostQueueMsg(hmq, pm::WM_QUIT, 0, 0);
        // Enter is held back until the count has moved, which proves that the paint ran while the
        // box was still up.
        testwait::WaitUntil([&] { return gPaints != paintsBefore; }, kLimit, PauseServingSends);
        pressed = sim::PressKeyInModal(sim::Key::Enter);
      },
      false);
  EXPECT_EQ(pm::MessageBox(pm::HWND_DESKTOP, window->client, "text", "caption", 0, pm::MB_OK),
            pm::MBID_OK);
  EXPECT_GT(gPaints.load(), paintsBefore);
  ASSERT_TRUE(WaitFor([&] { return pressed.load(); }));
  pm::Qmsg m;
  // GetMsg answers false for WM_QUIT, so this passes if the box's loop left the quit in the queue.
  EXPECT_FALSE(pm::GetMsg(hab, &m, {}, 0, 0));
  EXPECT_EQ(m.msg, pm::WM_QUIT);
}

}  // namespace
