// What the layer's tests share: a connection and queue for the test's own (main) thread, a
// helper thread with its own connection, and a loop that serves the main thread's messages
// until a condition holds or a time limit passes.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/control.h"
#include "platform/messages.h"
#include "platform/windows.h"
#include "tests/wait_until.h"

namespace pmtest {

inline constexpr auto kLimit = testwait::kWaitLimit;

// The layer's pause: the thread serves what other threads send it meanwhile.
inline void PauseServingSends() {
  pm::Sleep(1);
}

// Dispatches the calling thread's messages until done() holds; false when the limit passed.
inline bool ServeUntil(const std::function<bool()>& done, pm::Hab hab,
                       std::chrono::milliseconds limit = kLimit) {
  return testwait::WaitUntil(done, limit, [hab] {
    pm::Qmsg m;
    while (pm::PeekMsg(hab, &m, {}, 0, 0, pm::PM_REMOVE)) pm::DispatchMsg(hab, m);
    pm::Sleep(1);
  });
}

class LayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hab = pm::Initialize(0);
    ASSERT_TRUE(hab);
    hmq = pm::CreateMsgQueue(hab, 0);
    ASSERT_TRUE(hmq);
  }
  void TearDown() override { EXPECT_TRUE(pm::Terminate(hab)); }

  pm::Hab hab;
  pm::Hmq hmq;
};

// A thread with a connection (and a queue when asked) that runs body, joined on scope exit.
class Helper {
 public:
  explicit Helper(std::function<void(pm::Hab)> body, bool withQueue = true)
      : thread_([body = std::move(body), withQueue] {
          const pm::Hab hab = pm::Initialize(0);
          if (withQueue) pm::CreateMsgQueue(hab, 0);
          body(hab);
          pm::Terminate(hab);
        }) {}
  ~Helper() { thread_.join(); }

 private:
  std::thread thread_;
};

}  // namespace pmtest

namespace pmtest {

// A window class whose procedure answers mp1 + 1 to user messages, on whichever thread
// owns the window, and notes the thread it ran on.
inline std::atomic<std::thread::id> gLastProcThread;
inline pm::MResult EchoProc(pm::Hwnd hwnd, pm::Msg msg, pm::MParam mp1, pm::MParam mp2) {
  if (msg >= pm::WM_USER) {
    gLastProcThread.store(std::this_thread::get_id());
    return mp1 + 1;
  }
  return pm::DefWindowProc(hwnd, msg, mp1, mp2);
}

// A frame with an Echo client, on the main thread.
struct Frame {
  explicit Frame(pm::Hab hab, pm::WindowProc proc = &EchoProc, std::uint32_t style = 0) {
    pm::RegisterClass(hab, "TestClient", proc, style, 0);
    frame = pm::CreateStdWindow(pm::HWND_DESKTOP, 0, 0, "TestClient", "Test", 0, 0, &client);
  }
  ~Frame() {
    if (frame) pm::DestroyWindow(frame);
  }
  pm::Hwnd frame;
  pm::Hwnd client;
};

}  // namespace pmtest
