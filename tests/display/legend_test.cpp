// The legend is part of the picture: whatever is repainted or scrolled, the client ends
// up with the pels a whole repaint gives.
#include "display/legend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/drawing_messages.h"
#include "display/test_state.h"
#include "platform/probe.h"
#include "store/plot_manager.h"
#include "tests/display/drawing_fixture.h"

namespace {

using namespace layertest;

constexpr std::uint32_t kPaleGray = 0xCCCCCC;
constexpr pm::RectL kWhole{0, 0, 400, 300};

struct LegendTest : DrawingThreadTest {
  int shown = 0;  // UM_SHOW sends to the Y scale so far

  void SetUp() override {
    DrawingThreadTest::SetUp();
    // Two lines through the legend's rows, one low, and a step that a scroll moves.
    for (int r = 0; r <= 100; ++r) {
      const float x = static_cast<float>(r);
      ASSERT_TRUE(plot->AddValue(r, 0, x) && plot->AddValue(r, 1, 90.0f) &&
                  plot->AddValue(r, 2, 10.0f) && plot->AddValue(r, 3, r < 30 ? 88.0f : 40.0f));
    }
    plot->EnableColumn(2);
    plot->EnableColumn(3);
    ResetDisplayState({.scroll = {}, .legendShown = true});
    SetView();
  }
  void Paint(pm::RectL rect) {
    ASSERT_TRUE(PostPaint(Region(rect)));
    ASSERT_TRUE(Served(UM_SHOW, ++shown));
  }
  void Scroll(int position) {
    ASSERT_TRUE(PostToDrawing(UM_SCROLL, static_cast<pm::MParam>(position), 0));
    ASSERT_TRUE(Served(UM_SHOW, ++shown));
  }
  std::vector<std::uint32_t> Picture() const {
    std::vector<std::uint32_t> pels;
    for (std::int32_t y = 0; y < kHeight; ++y)
      for (std::int32_t x = 0; x < kWidth; ++x) pels.push_back(Pixel({x, y}));
    return pels;
  }
  int CountIn(const pm::RectL& box, std::uint32_t color) const {
    int n = 0;
    for (std::int32_t y = box.yBottom; y < box.yTop; ++y)
      for (std::int32_t x = box.xLeft; x < box.xRight; ++x) n += Pixel({x, y}) == color;
    return n;
  }
};

TEST_F(LegendTest, ItNamesTheDrawnColumnsInTheirColoursInTheUpperRightCorner) {
  Paint(kWhole);
  const LegendLayout legend = LayOutLegend(App.hpsClient, *plot, kWidth, kHeight);
  ASSERT_EQ(legend.count, 3);
  EXPECT_EQ(legend.box.xRight, kWidth - 6);
  EXPECT_EQ(legend.box.yTop, kHeight - 6);
  EXPECT_EQ(Pixel({legend.box.xLeft, legend.box.yBottom}), kPaleGray);
  EXPECT_EQ(Pixel({legend.box.xRight - 1, legend.box.yTop - 1}), kPaleGray);
  // Opaque: the line at y 90 (pel 270) does not pass through it, but it does beside it.
  EXPECT_EQ(Pixel({legend.box.xLeft + 1, 270}), 0x000000u);
  EXPECT_EQ(Pixel({legend.box.xLeft - 1, 270}), 0x0000FFu);
  const pm::RectL inside{legend.box.xLeft + 1, legend.box.yBottom + 1, legend.box.xRight - 1,
                         legend.box.yTop - 1};
  EXPECT_GT(CountIn(inside, 0x0000FF), 14);  // column 1: its line and its number
  EXPECT_GT(CountIn(inside, 0xFF0000), 14);  // column 2
  EXPECT_GT(CountIn(inside, 0xFF00FF), 14);  // column 3

  ToggleLegend();  // off again
  Paint(kWhole);
  EXPECT_EQ(CountIn(inside, 0xFF0000), 0);
  EXPECT_EQ(Pixel({legend.box.xLeft + 1, 270}), 0x0000FFu);
}

TEST_F(LegendTest, NamedColumnsShowTheirNamesAndALongOneIsCutToTheRoom) {
  Paint(kWhole);
  const LegendLayout numbered = LayOutLegend(App.hpsClient, *plot, kWidth, kHeight);
  const std::string longName = "the pressure in the second chamber, in hectopascal";
  plot->names.Set(2, "T");
  plot->names.Set(3, longName);
  Paint(kWhole);
  const LegendLayout named = LayOutLegend(App.hpsClient, *plot, kWidth, kHeight);
  ASSERT_EQ(named.count, 3);
  EXPECT_EQ(named.labels[0], "1");  // unnamed: its number
  EXPECT_EQ(named.labels[1], "T");
  EXPECT_TRUE(named.tips[0].empty() && named.tips[1].empty());
  ASSERT_GT(named.labels[2].size(), 3u);
  EXPECT_EQ(named.labels[2].substr(named.labels[2].size() - 3), "\u2026");
  EXPECT_EQ(longName.rfind(named.labels[2].substr(0, named.labels[2].size() - 3), 0), 0u);
  EXPECT_EQ(named.tips[2], longName);
  // The box grows for the name, but no further than the room a label has.
  const std::int32_t width = named.box.xRight - named.box.xLeft;
  EXPECT_GT(width, numbered.box.xRight - numbered.box.xLeft + kLegendLabelRoom / 2);
  EXPECT_LE(width, 2 * 4 + 14 + 4 + kLegendLabelRoom);
  // As drawn: the outline spans the new box, and the cut name is written inside it.
  EXPECT_EQ(Pixel({named.box.xLeft, named.box.yTop - 1}), kPaleGray);
  const pm::RectL nameRow{named.box.xLeft + 4 + 14 + 4, named.box.yBottom + 1, named.box.xRight - 1,
                          named.box.yBottom + 1 + named.rowHeight};
  EXPECT_GT(CountIn(nameRow, 0xFF00FF), 40);  // column 3's name, in its colour
  // The pointer resting over the cut name's row shows it whole; over a whole one, nothing.
  const auto rowMiddle = [&](int i) {
    return pm::PointL{named.box.xLeft + 20,
                      named.box.yTop - 4 - i * named.rowHeight - named.rowHeight / 2};
  };
  EXPECT_EQ(pm::probe::ToolTipAt(App.hwndFrame, rowMiddle(2)), longName);
  EXPECT_EQ(pm::probe::ToolTipAt(App.hwndFrame, rowMiddle(1)), "");
  ToggleLegend();  // off: no legend, no tooltip
  Paint(kWhole);
  EXPECT_EQ(pm::probe::ToolTipAt(App.hwndFrame, rowMiddle(2)), "");
  EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(LegendTest, ItSurvivesAPartialRepaintAndAScroll) {
  Paint(kWhole);
  const std::vector<std::uint32_t> whole = Picture();
  Paint({300, 250, 360, 300});  // across the legend's left edge
  EXPECT_TRUE(Picture() == whole);
  Paint({0, 0, 100, 100});  // away from it
  EXPECT_TRUE(Picture() == whole);

  Scroll(5);  // 80 pels to the left: the legend's pels move with the rest
  const std::vector<std::uint32_t> scrolled = Picture();
  EXPECT_FALSE(scrolled == whole);
  Paint(kWhole);
  EXPECT_TRUE(Picture() == scrolled);
  Scroll(1);  // and back by 64 pels, which uncovers the left
  const std::vector<std::uint32_t> back = Picture();
  Paint(kWhole);
  EXPECT_TRUE(Picture() == back);
  EXPECT_TRUE(capture.Messages().empty());
}

}  // namespace
