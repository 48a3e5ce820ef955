// Queues, posts, gets, peeks, sends and the last error.
#include <atomic>
#include <vector>

#include "fixture.h"

namespace {

using namespace pmtest;
using pm::Qmsg;

// The tests exercise one thread's queue through the fixture's hab and hmq, and bring in Helper
// threads where a post or send has to cross threads. The windows' procedure answers UM_A with mp1
// plus one, so an answer proves that the procedure ran, and gLastProcThread tells on which thread.
// A thread that waits for another's answer must keep serving sends, which is why the main thread
// waits in GetMsg, SendMsg or ServeUntil. Both numbers lie above WM_USER, clear of the system's
// own messages.
constexpr pm::Msg UM_A = pm::WM_USER + 1;
constexpr pm::Msg UM_B = pm::WM_USER + 2;

// Empties the queue without waiting and returns the message numbers in the order they were taken.
// A range of 0 to 0 filters nothing out, and an empty queue gives an empty vector.
std::vector<pm::Msg> TakeAll(pm::Hab hab) {
  std::vector<pm::Msg> out;
  Qmsg m;
  while (pm::PeekMsg(hab, &m, {}, 0, 0, pm::PM_REMOVE)) out.push_back(m.msg);
  return out;
}

TEST_F(LayerTest, GetTakesPostsInOrderAndAnswersFalseForQuit) {
  ASSERT_TRUE(pm::PostQueueMsg(hmq, UM_A, 1, 2));
  ASSERT_TRUE(pm::PostQueueMsg(hmq, UM_B, 3, 4));
  ASSERT_TRUE(pm::PostQueueMsg(hmq, pm::WM_QUIT, 0, 0));
  Qmsg m;
  ASSERT_TRUE(pm::GetMsg(hab, &m, {}, 0, 0));
  EXPECT_EQ(m.msg, UM_A);
  EXPECT_EQ(m.mp1, 1u);
  EXPECT_EQ(m.mp2, 2u);
  // A message posted to the queue rather than to a window carries no window handle.
  EXPECT_FALSE(m.hwnd);
  ASSERT_TRUE(pm::GetMsg(hab, &m, {}, 0, 0));
  EXPECT_EQ(m.msg, UM_B);
  // The false answer still fills in m, so the next check can read WM_QUIT from it.
  EXPECT_FALSE(pm::GetMsg(hab, &m, {}, 0, 0));
  EXPECT_EQ(m.msg, pm::WM_QUIT);
}

TEST_F(LayerTest, GetWaitsForAPostFromAnotherThread) {
  // The test holds whichever thread is faster: an early post is found at once, a late one wakes
  // GetMsg.
  Helper poster([hmq = hmq](pm::Hab) { pm::PostQueueMsg(hmq, UM_A, 42, 0); }, false);
  Qmsg m;
  ASSERT_TRUE(pm::GetMsg(hab, &m, {}, 0, 0));
  EXPECT_EQ(m.msg, UM_A);
  EXPECT_EQ(m.mp1, 42u);
}

TEST_F(LayerTest, PeekLooksOrRemovesByNumberRangeLeavingTheRestInOrder) {
  for (pm::Msg n : {UM_A, pm::WM_HSCROLL, UM_B, pm::WM_HSCROLL}) {
    pm::PostQueueMsg(hmq, n, n == pm::WM_HSCROLL ? 7 : 0, 0);
  }
  Qmsg m;
  // With the same number as both ends of the range, the peek skips UM_A at the head. PM_NOREMOVE
  // leaves the message in place, so the loop below still counts two.
  ASSERT_TRUE(pm::PeekMsg(hab, &m, {}, pm::WM_HSCROLL, pm::WM_HSCROLL, pm::PM_NOREMOVE));
  EXPECT_EQ(m.msg, pm::WM_HSCROLL);
  int removed = 0;
  while (pm::PeekMsg(hab, &m, {}, pm::WM_HSCROLL, pm::WM_HSCROLL, pm::PM_REMOVE)) ++removed;
  EXPECT_EQ(removed, 2);
  EXPECT_FALSE(pm::PeekMsg(hab, &m, {}, pm::WM_HSCROLL, pm::WM_HSCROLL, pm::PM_NOREMOVE));
  EXPECT_EQ(TakeAll(hab), (std::vector<pm::Msg>{UM_A, UM_B}));
}

TEST_F(LayerTest, QueueHeadIsTheNumberOfTheOldestPostedMessage) {
  EXPECT_EQ(pm::QueryQueueHead(hab), 0u);
  pm::PostQueueMsg(hmq, UM_B, 0, 0);
  pm::PostQueueMsg(hmq, UM_A, 0, 0);
  EXPECT_EQ(pm::QueryQueueHead(hab), UM_B);
  Qmsg m;
  // The queue holds UM_B, then UM_A. Taking the second leaves the head as it was.
  pm::PeekMsg(hab, &m, {}, UM_A, UM_A, pm::PM_REMOVE);  // from behind the head
  EXPECT_EQ(pm::QueryQueueHead(hab), UM_B);
  pm::PeekMsg(hab, &m, {}, 0, 0, pm::PM_REMOVE);
  EXPECT_EQ(pm::QueryQueueHead(hab), 0u);
  EXPECT_EQ(pm::QueryQueueHead(pm::Hab{}), 0u);
}

TEST_F(LayerTest, AFullQueueRefusesThePostAndSaysWhy) {
  bool thirdPosted = true;
  pm::ErrorId error = 0;
  std::string text;
  {
    Helper owner(
        [&](pm::Hab h) {
          // The queue has room for two messages, so the third post is the one refused.
          const pm::Hmq small = pm::CreateMsgQueue(h, 2);
          pm::PostQueueMsg(small, UM_A, 0, 0);
          pm::PostQueueMsg(small, UM_A, 0, 0);
          thirdPosted = pm::PostQueueMsg(small, UM_A, 0, 0);
          // Asked for on the posting thread with its own hab, because errors are kept per
          // connection.
          auto info = pm::GetErrorInfo(h);
          error = info ? info->id : 0;
          text = info ? info->text : "";
        },
        false);
  }
  // The helper's scope has closed, so its thread is done and the plain variables it wrote can be
  // read.
  EXPECT_FALSE(thirdPosted);
  EXPECT_EQ(pm::ErrorCode(error), pm::ERR_QUEUE_FULL);
  EXPECT_EQ(pm::ErrorSeverity(error), pm::SEVERITY_ERROR);
  EXPECT_FALSE(text.empty());
}

TEST_F(LayerTest, ErrorsAreKeptPerConnectionAndReadingResetsThem) {
  // Two failures in a row with different codes: the second replaces the first, so ERR_INVALID_HMQ
  // is what remains.
  EXPECT_FALSE(pm::PostMsg(pm::Hwnd{999999}, UM_A, 0, 0));
  EXPECT_FALSE(pm::PostQueueMsg(pm::Hmq{999999}, UM_A, 0, 0));
  const pm::ErrorId id = pm::GetLastError(hab);
  EXPECT_EQ(pm::ErrorCode(id), pm::ERR_INVALID_HMQ);  // the last one
  EXPECT_EQ(id, pm::MakeErrorId(pm::SEVERITY_ERROR, pm::ERR_INVALID_HMQ));
  EXPECT_EQ(pm::GetLastError(hab), 0u);
  EXPECT_FALSE(pm::GetErrorInfo(hab));
  EXPECT_FALSE(pm::CreateMsgQueue(hab, 0));  // one queue per thread
  EXPECT_EQ(pm::ErrorCode(pm::GetLastError(hab)), pm::ERR_QUEUE_EXISTS);
}

TEST_F(LayerTest, ASendToTheCallersOwnWindowIsAPlainCall) {
  Frame f(hab);
  ASSERT_TRUE(f.frame);
  // Cleared so that a thread id left by an earlier call can't satisfy the check below.
  gLastProcThread = std::thread::id();
  EXPECT_EQ(pm::SendMsg(f.client, UM_A, 41, 0), 42u);
  EXPECT_EQ(gLastProcThread.load(), std::this_thread::get_id());
  Qmsg m;
  // Finds nothing, since the send called the procedure directly and put no message in the queue.
  EXPECT_FALSE(pm::PeekMsg(hab, &m, {}, UM_A, UM_A, pm::PM_NOREMOVE));
}

TEST_F(LayerTest, ASendFromAnotherThreadRunsOnTheWindowsThreadAndAnswers) {
  Frame f(hab);
  std::atomic<pm::MResult> answer{0};
  gLastProcThread = std::thread::id();
  {
    Helper sender(
        [&, client = f.client](pm::Hab) {
          answer = pm::SendMsg(client, UM_A, 99, 0);
          // Gives the main thread's GetMsg something to return with; serving the send alone would
          // leave it waiting.
          pm::PostQueueMsg(hmq, UM_B, 0, 0);
        },
        false);
    Qmsg m;
    ASSERT_TRUE(pm::GetMsg(hab, &m, {}, 0, 0));  // serves the send, then takes UM_B
    EXPECT_EQ(m.msg, UM_B);
  }
  EXPECT_EQ(answer.load(), 100u);
  EXPECT_EQ(gLastProcThread.load(), std::this_thread::get_id());
}

// Two threads sending to each other's windows at once: each serves the other's send while
// it waits for its own answer.
TEST_F(LayerTest, CrossingSendsAreBothAnswered) {
  Frame f(hab);
  // Holds the bare window id, with 0 meaning that the window isn't there yet.
  std::atomic<std::uint32_t> helperWindow{0};
  std::atomic<pm::MResult> helperAnswer{0};
  std::atomic<bool> go{false};
  pm::RegisterClass(hab, "Echo", &EchoProc, 0, 0);
  Helper other([&, client = f.client](pm::Hab h) {
    const pm::Hwnd w = pm::CreateWindow(client, "Echo", "", 0, 0, 0, 1, 1, {}, pm::HWND_TOP, 5);
    helperWindow = w.id;
    while (!go) std::this_thread::yield();
    helperAnswer = pm::SendMsg(client, UM_A, 10, 0);
    pm::Qmsg m;
    // Also serves the main thread's send if that comes after the helper's own send was answered.
    while (pm::GetMsg(h, &m, {}, 0, 0)) {
    }  // until the main thread's quit
  });
  ASSERT_TRUE(ServeUntil([&] { return helperWindow != 0; }, hab));
  // Released right before the main thread's own send, so that the two sends overlap.
  go = true;
  EXPECT_EQ(pm::SendMsg(pm::Hwnd{helperWindow}, UM_A, 20, 0), 21u);
  // The helper's send goes to a window of this thread, so the main thread has to keep serving
  // until that answer is in.
  ASSERT_TRUE(ServeUntil([&] { return helperAnswer != 0; }, hab));
  EXPECT_EQ(helperAnswer.load(), 11u);
  // Ends the helper's GetMsg loop, so that its thread can finish when the helper is destroyed.
  pm::PostMsg(pm::Hwnd{helperWindow}, pm::WM_QUIT, 0, 0);
}

TEST_F(LayerTest, ASendIsAnsweredZeroWhenTheReceiverGoesFirst) {
  pm::RegisterClass(hab, "Echo", &EchoProc, 0, 0);
  Frame f(hab);
  std::atomic<std::uint32_t> window{0};
  std::atomic<bool> sendQueued{false};
  std::atomic<bool> release{false};
  Helper receiver([&, client = f.client](pm::Hab h) {
    window = pm::CreateWindow(client, "Echo", "", 0, 0, 0, 1, 1, {}, pm::HWND_TOP, 6).id;
    while (!release) std::this_thread::yield();
    pm::Terminate(h);  // never serves the send that waits
  });
  ASSERT_TRUE(ServeUntil([&] { return window != 0; }, hab));
  // Starts at 1 so that a 0 must come from SendMsg. Had the Echo procedure run, mp1 of 1 would
  // have given 2.
  std::atomic<pm::MResult> answer{1};
  Helper sender(
      [&](pm::Hab) {
        sendQueued = true;
        answer = pm::SendMsg(pm::Hwnd{window}, UM_A, 1, 0);
      },
      false);
  ASSERT_TRUE(ServeUntil([&] { return sendQueued.load(); }, hab));
  // Lets the receiver go on to Terminate; until then it spins without serving its queue.
  release = true;
  ASSERT_TRUE(ServeUntil([&] { return answer == 0; }, hab));
}

TEST_F(LayerTest, DispatchCallsTheWindowsProcedureAndPostsToGoneWindowsVanish) {
  Frame f(hab);
  ASSERT_TRUE(pm::PostMsg(f.client, UM_A, 5, 0));
  Qmsg m;
  ASSERT_TRUE(pm::PeekMsg(hab, &m, {}, 0, 0, pm::PM_REMOVE));
  EXPECT_EQ(m.hwnd, f.client);
  EXPECT_EQ(pm::DispatchMsg(hab, m), 6u);
  m.hwnd = {};
  EXPECT_EQ(pm::DispatchMsg(hab, m), 0u);  // no window: nothing to call

  // One message is addressed to the window and one to the queue. Destroying the frame takes its
  // client along, and the client's UM_B with it, so UM_A alone is left.
  ASSERT_TRUE(pm::PostMsg(f.client, UM_B, 0, 0));
  ASSERT_TRUE(pm::PostQueueMsg(hmq, UM_A, 0, 0));
  ASSERT_TRUE(pm::DestroyWindow(f.frame));
  // The window is gone, so the handle is cleared and f no longer refers to it.
  f.frame = {};
  EXPECT_EQ(TakeAll(hab), (std::vector<pm::Msg>{UM_A}));
  EXPECT_FALSE(pm::PostMsg(f.client, UM_A, 0, 0));
  EXPECT_EQ(pm::ErrorCode(pm::GetLastError(hab)), pm::ERR_INVALID_HWND);
}

}  // namespace
