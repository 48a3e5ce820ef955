// Trace drawing through the layer's real drawing: the per-pel-column walk against a line
// to every point, pel for pel, and the give-way to the real queue's head.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "display/layer_presentation.h"
#include "display/test_state.h"
#include "display/trace_drawing.h"
#include "display/view_transform.h"
#include "store/plot_manager.h"
#include "tests/display/layer_fixture.h"
#include "tests/display/view_setting.h"

namespace {

using displaytest::SetTransform;

using namespace layertest;

struct LayerDrawingTest : LayerFixture {
  std::unique_ptr<PlotManager> plot = std::make_unique<PlotManager>();
  const pm::RectL all{0, 0, kWidth, kHeight};

  void TearDown() override {
    ResetDisplayState();
    LayerFixture::TearDown();
  }
  std::vector<std::uint32_t> Render(TraceDetail detail, const pm::RectL& area) {
    LayerPresentation ps(App.hpsClient, App.habMain);
    DrawBackground(*plot, ps, all);
    EXPECT_EQ(DrawTraces(*plot, ps, area, detail), 1);
    std::vector<std::uint32_t> pels;
    for (std::int32_t y = 0; y < kHeight; ++y)
      for (std::int32_t x = 0; x < kWidth; ++x) pels.push_back(Pixel({x, y}));
    return pels;
  }
};

// Random walks in three colours with gaps, seen at several widths of pel column: from
// a column per point to whole blocks in one column, with points off both edges.
TEST_F(LayerDrawingTest, DrawingPerPelColumnLightsTheSamePelsAsALineToEveryPoint) {
  std::mt19937 random(11);
  std::normal_distribution<float> step(0.0f, 4.0f);
  std::uniform_int_distribution<int> gap(0, 2999);
  const int rows = 40000;
  float y[3] = {100, 150, 200};
  for (int r = 0; r < rows; ++r) {
    ASSERT_TRUE(plot->AddValue(r, 0, gap(random) == 0 ? NAN : static_cast<float>(r)));
    for (int c = 0; c < 3; ++c) {
      y[c] += step(random);
      const bool hole = gap(random) == 0;
      ASSERT_TRUE(plot->AddValue(r, c + 1, hole ? std::numeric_limits<float>::infinity() : y[c]));
    }
  }
  plot->EnableColumn(2);
  plot->EnableColumn(3);
  struct Case {
    float xOrigin, xFactor;
    pm::RectL area;
  };
  const Case cases[] = {
      {-20.0f, 1.0f, all},                        // a column per point
      {0.0f, 0.3f, all},                          // a few points a column
      {0.0f, 0.01f, all},                         // whole blocks in one column
      {1000.0f, 0.02f, {150, 0, 330, kHeight}},   // blocks left of the area passed over
      {38000.0f, -0.01f, {50, 0, 390, kHeight}},  // x running right to left, out at the left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "XFactor " << c.xFactor);
    SetTransform(c.xOrigin, c.xFactor, 0.0f, 1.0f);
    const std::vector<std::uint32_t> perColumn = Render(TraceDetail::PerPelColumn, c.area);
    const std::vector<std::uint32_t> everyPoint = Render(TraceDetail::EveryPoint, c.area);
    int lit = 0, differ = 0;
    for (std::size_t i = 0; i < perColumn.size(); ++i) {
      lit += perColumn[i] != 0;
      differ += perColumn[i] != everyPoint[i];
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(lit, 500) << "the traces were drawn";
  }
}

// X running down, and rings that go right and come back (an outline), at the same
// widths of pel column: every point is reached, and the pels are those of a line to
// every point.
TEST_F(LayerDrawingTest, XRunningDownOrBackAndForthLightsTheSamePelsAsALineToEveryPoint) {
  std::mt19937 random(12);
  std::uniform_real_distribution<float> noise(-3.0f, 3.0f);
  const int rows = 40000;
  struct Data {
    const char* name;
    float (*x)(int row);
  };
  const Data sets[] = {
      {"down", [](int r) { return static_cast<float>(rows - r); }},
      {"rings",
       [](int r) { return static_cast<float>(20000 + 19000 * std::cos(r * 2 * M_PI / 7000)); }},
  };
  for (const Data& d : sets) {
    plot->ClearBuff();
    float y = 0;
    for (int r = 0; r < rows; ++r) {
      y = static_cast<float>(150 + 120 * std::sin(r / 900.0)) + noise(random);
      ASSERT_TRUE(plot->AddValue(r, 0, d.x(r)) && plot->AddValue(r, 1, y));
    }
    const float lastX = d.x(rows - 1);
    struct Case {
      float xOrigin, xFactor;
      pm::RectL area;
    };
    const Case cases[] = {
        {0.0f, 0.3f, all},                          // a few points a column
        {0.0f, 0.01f, all},                         // whole blocks in one column
        {15000.0f, 0.05f, {150, 0, 330, kHeight}},  // blocks beyond both edges passed over
        {40000.0f, -0.01f, {50, 0, 390, kHeight}},  // the pels mirrored
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << d.name << ", XFactor " << c.xFactor);
      SetTransform(c.xOrigin, c.xFactor, 0.0f, 1.0f);
      const std::vector<std::uint32_t> perColumn = Render(TraceDetail::PerPelColumn, c.area);
      const std::vector<std::uint32_t> everyPoint = Render(TraceDetail::EveryPoint, c.area);
      int differ = 0;
      for (std::size_t i = 0; i < perColumn.size(); ++i) differ += perColumn[i] != everyPoint[i];
      EXPECT_EQ(differ, 0);
      // The last point is lit when it lies inside the area.
      const auto lastPel = static_cast<std::int32_t>((lastX - c.xOrigin) * c.xFactor);
      const auto lastRow = static_cast<std::int32_t>(y);
      if (lastPel >= c.area.xLeft && lastPel < c.area.xRight && lastRow >= 0 && lastRow < kHeight) {
        EXPECT_NE(perColumn[static_cast<std::size_t>(lastRow * kWidth + lastPel)], 0u);
      }
      int lit = 0;
      for (const std::uint32_t pel : perColumn) lit += pel != 0;
      EXPECT_GT(lit, 300) << "the trace was drawn";
    }
  }
}

TEST_F(LayerDrawingTest, TheFirstPointOfATraceLightsItsPel) {
  ASSERT_TRUE(plot->AddValue(0, 0, 5.0f) && plot->AddValue(0, 1, 7.0f));
  SetTransform(0.0f, 10.0f, 0.0f, 10.0f);
  const std::vector<std::uint32_t> pels = Render(TraceDetail::PerPelColumn, all);
  EXPECT_EQ(pels[70 * kWidth + 50], 0x0000FFu);
  EXPECT_EQ(pels[70 * kWidth + 51], 0u);
}

TEST_F(LayerDrawingTest, AUmPaintAtTheHeadOfTheQueueStopsTheWalkAndOneBehindDoesNot) {
  for (int r = 0; r < 3000; ++r)
    ASSERT_TRUE(plot->AddValue(r, 0, static_cast<float>(r % 400)) && plot->AddValue(r, 1, 50.0f));
  SetTransform(0.0f, 1.0f, 0.0f, 1.0f);
  // The test's own queue is the walk's: UM_PAINT first, then behind a UM_SIZE.
  ASSERT_TRUE(pm::PostQueueMsg(App.hmqMain, UM_PAINT, 0, 0));
  EXPECT_EQ(Render(TraceDetail::PerPelColumn, all)[50 * kWidth + 10], 0u);
  pm::Qmsg m;
  ASSERT_TRUE(pm::PeekMsg(App.habMain, &m, {}, 0, 0, pm::PM_REMOVE));
  ASSERT_TRUE(pm::PostQueueMsg(App.hmqMain, UM_SIZE, 0, 0));
  ASSERT_TRUE(pm::PostQueueMsg(App.hmqMain, UM_PAINT, 0, 0));
  EXPECT_EQ(Render(TraceDetail::PerPelColumn, all)[50 * kWidth + 10], 0x0000FFu);
  DrainMain();
}

}  // namespace
