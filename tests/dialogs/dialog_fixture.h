// The dialogs run on the test's thread as the main thread, owned by a frame, from the
// program's own resources; a helper thread acts as the user once a modal window shows.
// Every message goes to a capture.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>

#include "app/app_state.h"
#include "platform/control.h"
#include "platform/messages.h"
#include "platform/probe.h"
#include "platform/resources.h"
#include "platform/simulate.h"
#include "platform/windows.h"
#include "resources/ids.h"
#include "resources/resources.h"
#include "store/plot_manager.h"
#include "tests/app/message_capture.h"
#include "tests/platform/modal_fixture.h"

namespace dialogtest {

namespace sim = pm::simulate;
using Kind = pm::probe::ModalWindowState::Kind;
using pmtest::kLimit;
using pmtest::WaitForModal;

// Tab to the n-th field after the one that has the keyboard (which selects its text, so
// that typing replaces it), then type text.
inline bool TypeAfterTabs(int tabs, std::string_view text) {
  for (int i = 0; i < tabs; ++i)
    if (!sim::PressKeyInModal(sim::Key::Tab)) return false;
  return sim::TypeInModal(text);
}

struct DialogFixture : testing::Test {
  MessageCapture capture;
  std::unique_ptr<PlotManager> plot = std::make_unique<PlotManager>();

  void SetUp() override {
    pm::RegisterResources(ProgramResources());
    App.habMain = pm::Initialize(0);
    ASSERT_TRUE(App.habMain);
    App.hmqMain = pm::CreateMsgQueue(App.habMain, 0);
    ASSERT_TRUE(App.hmqMain);
    ASSERT_TRUE(pm::RegisterClass(App.habMain, "TestClient", &pm::DefWindowProc, 0, 0));
    // The main frame with its menu, as start-up makes it.
    App.hwndFrame = pm::CreateStdWindow(pm::HWND_DESKTOP, pm::WS_VISIBLE, pm::FCF_MENU,
                                        "TestClient", "Test", 0, ID_MAINWND, &App.hwndClient);
    ASSERT_TRUE(App.hwndFrame);
    App.pPlot = plot.get();
  }
  void TearDown() override {
    App.pPlot = nullptr;
    pm::DestroyWindow(App.hwndFrame);
    App.hwndFrame = App.hwndClient = {};
    EXPECT_TRUE(pm::Terminate(App.habMain));
    App.habMain = {};
    App.hmqMain = {};
  }

  // Runs run() on this thread while a helper waits for a modal window of kind and then
  // does what user() does; both must have ended within the limit.
  template <class Run>
  auto WithUser(Kind kind, const std::function<bool()>& user, Run run) {
    std::atomic<bool> acted{false};
    std::thread helper([&] {
      const pm::Hab hab = pm::Initialize(0);
      acted = WaitForModal(kind) && user();
      pm::Terminate(hab);
    });
    auto result = run();
    helper.join();
    EXPECT_TRUE(acted) << "the user could not do what the test asked";
    return result;
  }
};

}  // namespace dialogtest
