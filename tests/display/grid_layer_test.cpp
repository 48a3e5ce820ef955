// The grid on real pels: under the traces in every way the client is drawn, and the
// drawing thread's scroll strips continuing it so that a scrolled picture is the one a
// full repaint draws.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/drawing_messages.h"
#include "display/grid.h"
#include "display/layer_presentation.h"
#include "display/trace_drawing.h"
#include "display/view_transform.h"
#include "store/plot_manager.h"
#include "tests/display/drawing_fixture.h"
#include "tests/display/layer_fixture.h"
#include "tests/display/view_setting.h"

namespace {

using namespace layertest;

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kBlue = 0x0000FF;
const std::uint32_t kGridPel = *pm::RgbOfColor(kGridColor);

struct GridLayerTest : LayerFixture {
  std::unique_ptr<PlotManager> plot = std::make_unique<PlotManager>();

  void TearDown() override {
    SetGridShown(false);
    ResetDisplayState();
    LayerFixture::TearDown();
  }
};

// Values are pels: a trace along y = 50 crosses the column lines at 0, 50, 100, ...
TEST_F(GridLayerTest, TheGridLiesUnderTheTracesInARepaintAndInARegionsRedraw) {
  ASSERT_TRUE(plot->AddValue(0, 0, 0.0) && plot->AddValue(0, 1, 50.0f));
  ASSERT_TRUE(plot->AddValue(1, 0, 399.0) && plot->AddValue(1, 1, 50.0f));
  plot->EnableColumn(1);
  displaytest::SetTransform(0, 1, 0, 1);
  LayerPresentation ps(App.hpsClient, App.habMain);
  const pm::RectL all{0, 0, kWidth, kHeight};
  struct Pel {
    pm::PointL at;
    std::uint32_t shown, hidden;  // with the grid shown and hidden
  };
  const Pel pels[] = {
      {{100, 50}, kBlue, kBlue},       // the trace over a crossing of two lines
      {{150, 50}, kBlue, kBlue},       // and over a column line
      {{100, 52}, kGridPel, kBlack},   // a dot of the column line
      {{100, 51}, kBlack, kBlack},     // the pel between two dots
      {{102, 100}, kGridPel, kBlack},  // a dot of a row line
      {{103, 100}, kBlack, kBlack},   {{120, 120}, kBlack, kBlack},  // between the lines
  };
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "shown" : "hidden");
    SetGridShown(shown);
    DrawBackground(*plot, ps, all);
    ASSERT_EQ(DrawTraces(*plot, ps, all), 1);
    for (const Pel& p : pels)
      EXPECT_EQ(Pixel(p.at), shown ? p.shown : p.hidden) << p.at.x << ", " << p.at.y;
    // The redraw beneath the legend paints a region the same way.
    ASSERT_TRUE(pm::FillRect(App.hpsClient, all, pm::CLR_WHITE));
    const pm::RectL part{90, 40, 160, 110};
    const pm::Hrgn region = pm::CreateRegion(paintPs, {&part, 1});
    ASSERT_EQ(DoDraw(*plot, ps, region), 1);
    EXPECT_TRUE(pm::DestroyRegion(paintPs, region));
    for (const Pel& p : pels) {
      if (p.at.x < part.xRight && p.at.y < part.yTop) {
        EXPECT_EQ(Pixel(p.at), shown ? p.shown : p.hidden)
            << "region: " << p.at.x << ", " << p.at.y;
      }
    }
  }
}

struct GridScrollTest : DrawingThreadTest {
  void TearDown() override {
    SetGridShown(false);
    DrawingThreadTest::TearDown();
  }
  std::vector<std::uint32_t> Client() const {
    std::vector<std::uint32_t> pels;
    for (std::int32_t y = 0; y < kHeight; ++y)
      for (std::int32_t x = 0; x < kWidth; ++x) pels.push_back(Pixel({x, y}));
    return pels;
  }
  // A paint of the whole client, served to its end (the Y scale's show is its last send).
  void RepaintAll() {
    const int shows = Count(App.hwndYScale, UM_SHOW);
    ASSERT_TRUE(PostPaint(Region({0, 0, kWidth, kHeight})));
    ASSERT_TRUE(Served(UM_SHOW, shows + 1));
  }
};

// Steps of 9 pels (Mag X 1.125 on 400 pels), so that scrolls move the picture by odd and
// even distances both ways; every scrolled picture is the full repaint of its view.
TEST_F(GridScrollTest, AScrolledPictureWithTheGridIsTheFullRepaintOfItsView) {
  for (int r = 0; r <= 100; ++r)
    ASSERT_TRUE(plot->AddValue(r, 0, r) && plot->AddValue(r, 1, 20.5f));  // over the grid
  plot->EnableColumn(1);
  SetGridShown(true);
  PostClientSize({kWidth, kHeight});
  auto limits = std::make_unique<AxisLimits>();
  limits->MaxX = 100.0;
  limits->MaxY = 40.0f;
  limits->MagX = 1.125f;
  ASSERT_EQ(SetAxisLimits(std::move(limits)), 1u);
  ASSERT_TRUE(Served(UM_SCALE, 1));
  RepaintAll();
  std::size_t gridPels = 0;
  for (const std::uint32_t pel : Client()) gridPels += pel == kGridPel;
  EXPECT_GT(gridPels, 1000u) << "the grid was drawn";
  for (const std::uint16_t position : {3, 1, 6, 0}) {
    SCOPED_TRACE(testing::Message() << "to position " << position);
    const int shows = Count(App.hwndYScale, UM_SHOW);
    ASSERT_TRUE(PostScroll(position));
    ASSERT_TRUE(Served(UM_SHOW, shows + 1));
    const std::vector<std::uint32_t> scrolled = Client();
    RepaintAll();
    const std::vector<std::uint32_t> repainted = Client();
    int differ = 0;
    for (std::size_t i = 0; i < scrolled.size(); ++i) differ += scrolled[i] != repainted[i];
    EXPECT_EQ(differ, 0);
  }
}

}  // namespace
