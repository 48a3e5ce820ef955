// The client window procedure on the test's thread as the main thread, without the other
// threads: a frame of class "ParentClass" that has no size yet (as before UM_READY), the
// two presentation spaces, a plot model, stand-in scales and scroll bar, and the test's own
// queue as the drawing thread's, so that what the client hands to the drawing thread can
// be taken and looked at.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/app_state.h"
#include "app/drawing_messages.h"
#include "display/scale_windows.h"
#include "display/test_state.h"
#include "display/view_transform.h"
#include "platform/graphics.h"
#include "platform/messages.h"
#include "platform/windows.h"
#include "shell/main_window.h"
#include "store/plot_manager.h"
#include "tests/app/message_capture.h"
#include "tests/display/layer_fixture.h"

namespace clienttest {

struct ClientFixture : ::testing::Test {
  MessageCapture capture;
  std::unique_ptr<PlotManager> plot = std::make_unique<PlotManager>();

  void SetUp() override {
    layertest::gReceived.clear();
    ResetMainWindow();
    ResetDisplayState();
    App.habMain = pm::Initialize(0);
    App.hmqMain = pm::CreateMsgQueue(App.habMain, 0);
    ASSERT_TRUE(App.hmqMain);
    ASSERT_TRUE(
        pm::RegisterClass(App.habMain, "ParentClass", &ClientWindowProc, pm::CS_SIZEREDRAW, 0));
    ASSERT_TRUE(pm::RegisterClass(App.habMain, "StandIn", &layertest::StandInProc, 0, 0));
    App.hwndFrame = pm::CreateStdWindow(pm::HWND_DESKTOP, pm::WS_VISIBLE, 0, "ParentClass", "", 0,
                                        0, &App.hwndClient);
    ASSERT_TRUE(App.hwndFrame);
    App.hpsClient = pm::CreatePS(App.habMain, pm::OpenWindowDC(App.hwndClient), {0, 0},
                                 pm::PU_PELS | pm::GPIA_ASSOC);
    App.hpsPaint = pm::CreatePS(App.habMain, {}, {1024, 768}, pm::PU_PELS);
    ASSERT_TRUE(App.hpsClient && App.hpsPaint);
    App.CurrentPointer = pm::QuerySysPointer(pm::HWND_DESKTOP, pm::SPTR_ARROW, false);
    App.pPlot = plot.get();
    App.hmqDraw = App.hmqMain;
  }
  void TearDown() override {
    TakeForDrawing();
    App.hmqDraw = pm::Hmq{};
    App.pPlot = nullptr;
    App.hwndXScale = pm::Hwnd{};
    App.hwndYScale = pm::Hwnd{};
    App.hwndHScroll = pm::Hwnd{};
    ResetDisplayState();
    pm::DestroyPS(App.hpsPaint);
    pm::DestroyPS(App.hpsClient);
    pm::DestroyWindow(App.hwndFrame);
    App.hpsClient = App.hpsPaint = {};
    App.hwndFrame = App.hwndClient = {};
    EXPECT_TRUE(pm::Terminate(App.habMain));
    App.habMain = {};
    App.hmqMain = {};
    App.FileState = FS_IDLE;
  }

  // Stand-ins that note what they are sent: scales along the bottom and the left of a
  // 400 by 300 client, and a scroll bar.
  void MakeStandIns() {
    App.hwndXScale = pm::CreateWindow(App.hwndClient, "StandIn", "", pm::WS_VISIBLE, 0, 0, 400, 20,
                                      App.hwndClient, pm::HWND_TOP, XSCALE_ID);
    App.hwndYScale = pm::CreateWindow(App.hwndClient, "StandIn", "", pm::WS_VISIBLE, 0, 0, 20, 300,
                                      App.hwndClient, pm::HWND_TOP, YSCALE_ID);
    App.hwndHScroll = pm::CreateWindow(App.hwndClient, "StandIn", "", 0, 0, 0, 1, 1, App.hwndClient,
                                       pm::HWND_BOTTOM, 2);
  }

  // The stand-ins and the client shown at 400 by 300, its first paint done and what it
  // handed on taken away, so that a test sees only the paints it asks for.
  void ShowTheClientPainted() {
    MakeStandIns();
    ASSERT_TRUE(pm::SetWindowPos(App.hwndFrame, {}, 0, 0, 400, 300,
                                 pm::SWP_SIZE | pm::SWP_MOVE | pm::SWP_SHOW | pm::SWP_NOREDRAW));
    pm::Qmsg m;
    while (pm::PeekMsg(App.habMain, &m, {}, pm::WM_PAINT, pm::WM_PAINT, pm::PM_REMOVE))
      pm::DispatchMsg(App.habMain, m);
    TakeForDrawing();
  }

  // What the client handed to the drawing thread since the last call, in order; the
  // records of UM_SCALE are copied and freed, the regions of UM_PAINT kept for the test.
  struct ForDrawing {
    pm::Msg msg;
    pm::Qmsg message;  // its record taken out for UM_SCALE
    AxisLimits limits;
  };
  std::vector<ForDrawing> TakeForDrawing() {
    std::vector<ForDrawing> taken;
    pm::Qmsg m;
    while (pm::PeekMsg(App.habMain, &m, {}, UM_PAINT, UM_QUIT, pm::PM_REMOVE)) {
      if (m.hwnd) continue;
      ForDrawing d{m.msg, m, {}};
      if (m.msg == UM_SCALE) {
        const std::unique_ptr<AxisLimits> record = TakeScale(m);
        d.limits = *record;
      }
      taken.push_back(d);
    }
    return taken;
  }
};

}  // namespace clienttest
