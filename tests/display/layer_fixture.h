// What the windowed tests of display/ and shell/ share: the test's thread as the main
// thread (connection, queue, a frame whose client is 400 by 300 pels, hpsClient in App),
// two stand-in scale windows that note what they are sent and answer as told, a stand-in
// scroll bar, and a loop that serves the main thread until a condition holds.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

#include "app/app_state.h"
#include "app/scale_messages.h"
#include "platform/control.h"
#include "platform/controls.h"
#include "platform/graphics.h"
#include "platform/messages.h"
#include "platform/probe.h"
#include "platform/windows.h"
#include "tests/wait_until.h"

namespace layertest {

inline constexpr auto kLimit = testwait::kWaitLimit;

// What a stand-in window was sent or posted, in order (main thread only).
struct Received {
  pm::Hwnd hwnd;
  pm::Msg msg;
  pm::MParam mp1;
  AxisLimits limits;  // UM_SCALE: the record as it was during the send
};

inline std::vector<Received> gReceived;
inline std::atomic<pm::MResult> gScaleAnswer{1};
inline std::atomic<pm::MResult> gScrollBarAnswer{1};

inline pm::MResult StandInProc(pm::Hwnd hwnd, pm::Msg msg, pm::MParam mp1, pm::MParam mp2) {
  if (msg >= pm::WM_USER || msg == pm::SBM_SETSCROLLBAR || msg == pm::SBM_SETPOS) {
    Received r{hwnd, msg, mp1, {}};
    if (msg == UM_SCALE) r.limits = *LentScaleOf(mp1);
    gReceived.push_back(r);
    return msg >= pm::WM_USER ? gScaleAnswer.load() : gScrollBarAnswer.load();
  }
  return pm::DefWindowProc(hwnd, msg, mp1, mp2);
}

// Dispatches the main thread's messages until done() holds; false when the limit passed.
inline bool ServeUntil(const std::function<bool()>& done) {
  return testwait::WaitUntil(done, kLimit, [] {
    pm::Qmsg m;
    if (pm::PeekMsg(App.habMain, &m, {}, 0, 0, pm::PM_REMOVE)) {
      pm::DispatchMsg(App.habMain, m);
    } else {
      pm::Sleep(1);
    }
  });
}

// Takes and dispatches every message waiting for the main thread (a paint is only gone
// once the default procedure has validated it).
inline void DrainMain() {
  pm::Qmsg m;
  while (pm::PeekMsg(App.habMain, &m, {}, 0, 0, pm::PM_REMOVE)) pm::DispatchMsg(App.habMain, m);
}

inline int Count(pm::Hwnd hwnd, pm::Msg msg) {
  int n = 0;
  for (const Received& r : gReceived) n += r.hwnd == hwnd && r.msg == msg;
  return n;
}

class LayerFixture : public ::testing::Test {
 protected:
  static constexpr std::int32_t kWidth = 400;
  static constexpr std::int32_t kHeight = 300;

  void SetUp() override {
    gReceived.clear();
    gScaleAnswer = 1;
    gScrollBarAnswer = 1;
    App.habMain = pm::Initialize(0);
    ASSERT_TRUE(App.habMain);
    App.hmqMain = pm::CreateMsgQueue(App.habMain, 0);
    ASSERT_TRUE(App.hmqMain);
    ASSERT_TRUE(pm::RegisterClass(App.habMain, "TestClient", &pm::DefWindowProc, 0, 0));
    ASSERT_TRUE(pm::RegisterClass(App.habMain, "StandIn", &StandInProc, 0, 0));
    App.hwndFrame =
        pm::CreateStdWindow(pm::HWND_DESKTOP, 0, 0, "TestClient", "Test", 0, 0, &App.hwndClient);
    ASSERT_TRUE(App.hwndFrame);
    ASSERT_TRUE(pm::SetWindowPos(App.hwndFrame, {}, 0, 0, kWidth, kHeight,
                                 pm::SWP_SIZE | pm::SWP_MOVE | pm::SWP_SHOW | pm::SWP_NOREDRAW));
    App.hpsClient = pm::CreatePS(App.habMain, pm::OpenWindowDC(App.hwndClient), {0, 0},
                                 pm::PU_PELS | pm::GPIA_ASSOC);
    ASSERT_TRUE(App.hpsClient);
    paintPs = pm::CreatePS(App.habMain, {}, {kWidth, kHeight}, pm::PU_PELS);
    ASSERT_TRUE(paintPs);
    App.ClientWidth = kWidth;
    App.ClientHeight = kHeight;
  }
  void TearDown() override {
    App.hwndXScale = pm::Hwnd{};
    App.hwndYScale = pm::Hwnd{};
    App.hwndHScroll = pm::Hwnd{};
    pm::DestroyPS(paintPs);
    pm::DestroyPS(App.hpsClient);
    pm::DestroyWindow(App.hwndFrame);
    App.hpsClient = {};
    App.hwndFrame = App.hwndClient = {};
    App.ClientWidth = App.ClientHeight = 0;
    EXPECT_TRUE(pm::Terminate(App.habMain));
    App.habMain = {};
    App.hmqMain = {};
  }

  // The stand-ins: scales along the bottom and the left, and a scroll bar.
  void MakeStandIns() {
    App.hwndXScale = pm::CreateWindow(App.hwndClient, "StandIn", "", pm::WS_VISIBLE, 20, 0,
                                      kWidth - 20, 20, App.hwndClient, pm::HWND_TOP, 0);
    App.hwndYScale = pm::CreateWindow(App.hwndClient, "StandIn", "", pm::WS_VISIBLE, 0, 0, 20,
                                      kHeight, App.hwndClient, pm::HWND_TOP, 1);
    App.hwndHScroll = pm::CreateWindow(App.hwndClient, "StandIn", "", 0, 0, 0, 1, 1, App.hwndClient,
                                       pm::HWND_BOTTOM, 2);
  }

  std::uint32_t Pixel(pm::PointL p) const {
    return pm::probe::SurfacePixel(App.hwndClient, p).value_or(0xDEADBEEF);
  }

  pm::Hps paintPs;  // bound to no device, like hpsPaint: regions are made through it
};

}  // namespace layertest
