// Every blocking call of the main thread keeps serving what other threads send to its
// windows, so a worker that sends to the main thread before it releases the main thread's
// wait never locks the two against each other.
#include <atomic>
#include <functional>

#include "fixture.h"

namespace {

using namespace pmtest;

constexpr pm::Msg UM_ASK = pm::WM_USER + 10;
constexpr pm::Msg UM_DONE = pm::WM_USER + 11;

struct Worker {
  pm::Hwnd target;                // a window of the main thread
  std::function<void()> release;  // ends the main thread's wait
  std::atomic<pm::MResult> answer{0};
};

// A worker with no queue of its own, like the file worker: it sends, then releases.
void WorkerThread(std::uintptr_t arg) {
  auto* w = reinterpret_cast<Worker*>(arg);
  pm::Initialize(0);
  w->answer = pm::SendMsg(w->target, UM_ASK, 41, 0);
  w->release();
}

class BlockingTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    frame = std::make_unique<Frame>(hab);
    ASSERT_TRUE(frame->client);
    worker.target = frame->client;
  }
  pm::Tid Start() {
    pm::Tid tid;
    EXPECT_EQ(
        pm::CreateThread(&tid, &WorkerThread, reinterpret_cast<std::uintptr_t>(&worker), 0, 8192),
        pm::NO_ERROR);
    return tid;
  }
  std::unique_ptr<Frame> frame;
  Worker worker;
};

// The deadlock of an abort handshake: the main thread waits on the semaphore that the
// worker posts only after its send to a main-thread window has been answered.
TEST_F(BlockingTest, EventSemaphoreWaitServesSends) {
  pm::Hev hev;
  ASSERT_EQ(pm::CreateEventSem("", &hev, 0, false), pm::NO_ERROR);
  worker.release = [&] { pm::PostEventSem(hev); };
  const pm::Tid tid = Start();
  EXPECT_EQ(pm::WaitEventSem(hev, 10000), pm::NO_ERROR);  // not ERROR_TIMEOUT
  EXPECT_EQ(worker.answer.load(), 42u);
  EXPECT_EQ(pm::WaitThread(tid), pm::NO_ERROR);
  pm::CloseEventSem(hev);
}

TEST_F(BlockingTest, ThreadWaitServesSends) {
  worker.release = [] {};
  EXPECT_EQ(pm::WaitThread(Start()), pm::NO_ERROR);
  EXPECT_EQ(worker.answer.load(), 42u);
}

TEST_F(BlockingTest, GetServesSendsBeforeItAnswersAPost) {
  worker.release = [hmq = hmq] { pm::PostQueueMsg(hmq, UM_DONE, 0, 0); };
  const pm::Tid tid = Start();
  pm::Qmsg m;
  ASSERT_TRUE(pm::GetMsg(hab, &m, {}, 0, 0));
  EXPECT_EQ(m.msg, UM_DONE);  // the send never shows up as a message
  EXPECT_EQ(worker.answer.load(), 42u);
  EXPECT_EQ(pm::WaitThread(tid), pm::NO_ERROR);
}

// The main thread sends to a worker's window whose procedure sends back to the main thread
// before it answers: the main thread serves that send while it waits for its own.
pm::Hwnd gMainClient;
pm::MResult BouncingProc(pm::Hwnd hwnd, pm::Msg msg, pm::MParam mp1, pm::MParam mp2) {
  if (msg == UM_ASK) return pm::SendMsg(gMainClient, UM_ASK, mp1, 0) * 2;
  return pm::DefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(BlockingTest, SendServesTheSendsOfTheThreadItWaitsFor) {
  gMainClient = frame->client;
  pm::RegisterClass(hab, "Bouncing", &BouncingProc, 0, 0);
  std::atomic<std::uint32_t> bouncer{0};
  Helper other([&](pm::Hab h) {
    bouncer =
        pm::CreateWindow(frame->client, "Bouncing", "", 0, 0, 0, 1, 1, {}, pm::HWND_TOP, 1).id;
    pm::Qmsg m;
    while (pm::GetMsg(h, &m, {}, 0, 0)) pm::DispatchMsg(h, m);
  });
  ASSERT_TRUE(ServeUntil([&] { return bouncer != 0; }, hab));
  EXPECT_EQ(pm::SendMsg(pm::Hwnd{bouncer}, UM_ASK, 4, 0), 10u);  // (4 + 1) * 2
  pm::PostMsg(pm::Hwnd{bouncer}, pm::WM_QUIT, 0, 0);
}

}  // namespace
