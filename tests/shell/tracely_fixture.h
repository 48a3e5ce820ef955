// The whole program in-process on the offscreen platform: the real start-up with the
// test's thread as the main thread, served until the drawing thread's UM_READY has made
// the scales and the first view; afterwards Quit, the real main loop and close-down, and
// the state put back so that another start-up can follow in the same process.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "app/app_state.h"
#include "display/scale_windows.h"
#include "display/test_state.h"
#include "display/view_transform.h"
#include "platform/control.h"
#include "platform/graphics.h"
#include "platform/messages.h"
#include "platform/params.h"
#include "platform/probe.h"
#include "platform/windows.h"
#include "resources/ids.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "tests/app/message_capture.h"
#include "tests/wait_until.h"

namespace tracelytest {

inline constexpr auto kLimit = std::chrono::seconds(30);

// Serves the main thread as its loop does until done() holds; false when the limit passed.
// A WM_QUIT is left in the queue for the loop that the test runs next: a thread that asks
// the loop to end often does so just before done() holds.
inline bool ServeMainUntil(const std::function<bool()>& done) {
  return testwait::WaitUntil(done, kLimit, [] {
    pm::Qmsg m;
    if (pm::PeekMsg(App.habMain, &m, {}, 0, pm::WM_QUIT - 1, pm::PM_REMOVE) ||
        pm::PeekMsg(App.habMain, &m, {}, pm::WM_QUIT + 1, ~pm::Msg{0}, pm::PM_REMOVE)) {
      DispatchMainMessage(m);
    } else {
      pm::Sleep(1);
    }
  });
}

inline pm::MParam Command(std::uint16_t id) {
  return pm::MpFromCommand(id);
}

struct TracelyFixture : ::testing::Test {
  MessageCapture capture;  // no box waits for a user here

  void SetUp() override {
    StartUp();
    ASSERT_TRUE(App.hwndFrame && App.tidDraw && App.tidFile);
    ASSERT_TRUE(ServeMainUntil([] { return App.hwndXScale.load() && App.hwndYScale.load(); }));
  }
  void TearDown() override {
    if (!QuitHasRun()) QuitAndRunTheLoop();
    CloseDown();
    pm::CloseEventSem(App.hevFiles.load());
    App.hevFiles = pm::Hev{};
    App.habMain = {};
    App.hmqMain = {};
    App.hwndFrame = App.hwndClient = {};
    App.hwndXScale = pm::Hwnd{};
    App.hwndYScale = pm::Hwnd{};
    App.hwndHScroll = pm::Hwnd{};
    App.hpsClient = App.hpsPaint = {};
    App.tidDraw = App.tidFile = {};
    App.FileState = FS_IDLE;
    App.DataFileName = "DUDOZE.DAT";
    App.ClientWidth = App.ClientHeight = 0;
    ResetDisplayState();
  }

  // Quit as the menu gives it, then the program's own loop until it ends.
  static void QuitAndRunTheLoop() {
    ASSERT_TRUE(pm::PostMsg(App.hwndClient, pm::WM_COMMAND, Command(IDM_QUIT), 0));
    RunMainLoop();
    EXPECT_TRUE(WorkersEnded());
  }

  static std::uint32_t Pixel(pm::PointL p) {
    return pm::probe::SurfacePixel(App.hwndClient, p).value_or(0xDEADBEEF);
  }
};

}  // namespace tracelytest
