// The drawing thread running against the test's main thread, with stand-in scales.
#pragma once

#include <memory>
#include <vector>

#include "app/drawing_messages.h"
#include "app/report.h"
#include "display/drawing_thread.h"
#include "display/test_state.h"
#include "display/view_scroll_bar.h"
#include "display/view_transform.h"
#include "store/plot_manager.h"
#include "tests/app/message_capture.h"
#include "tests/display/layer_fixture.h"

namespace layertest {

struct DrawingThreadTest : LayerFixture {
  MessageCapture capture;
  std::unique_ptr<PlotManager> plot = std::make_unique<PlotManager>();
  pm::Tid tid;
  bool running = false;

  void SetUp() override {
    LayerFixture::SetUp();
    MakeStandIns();
    App.pPlot = plot.get();
    ResetDisplayState();
    ASSERT_EQ(pm::CreateThread(&tid, &DrawingThread, 0, 0, 8192), pm::NO_ERROR);
    running = true;
    pm::Qmsg m;
    ASSERT_TRUE(ServeUntil(
        [&] { return pm::PeekMsg(App.habMain, &m, {}, UM_READY, UM_READY, pm::PM_REMOVE); }));
    EXPECT_TRUE(App.hmqDraw.load());
  }
  void TearDown() override {
    if (running) Quit();
    App.pPlot = nullptr;
    ResetDisplayState();
    LayerFixture::TearDown();
  }
  void Quit() {
    PostToDrawing(UM_QUIT, 0, 0);
    EXPECT_EQ(pm::WaitThread(tid), pm::NO_ERROR);  // serves the thread's sends meanwhile
    running = false;
    EXPECT_FALSE(App.hmqDraw.load());
  }
  // A region of the client, made as the client's WM_PAINT makes one.
  pm::Hrgn Region(pm::RectL rect) {
    return pm::CreateRegion(paintPs, std::vector<pm::RectL>{rect});
  }
  bool Served(pm::Msg msg, int times) {
    return ServeUntil([&] { return Count(App.hwndYScale, msg) >= times; });
  }
  // The view on x 0..100 and y 0..100 at Mag X 2, as Files > Read would set it.
  void SetView() {
    PostClientSize({kWidth, kHeight});
    auto limits = std::make_unique<AxisLimits>();
    limits->MaxX = limits->MaxY = 100.0f;
    limits->MagX = 2.0f;
    ASSERT_EQ(SetAxisLimits(std::move(limits)), 1u);
    ASSERT_TRUE(Served(UM_SCALE, 1));
  }
};

}  // namespace layertest
