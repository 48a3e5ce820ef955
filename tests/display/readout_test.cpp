#include "display/readout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/drawing_messages.h"
#include "platform/clipboard.h"
#include "platform/colors.h"
#include "platform/probe.h"
#include "store/plot_manager.h"
#include "tests/display/drawing_fixture.h"

namespace {

using namespace layertest;

bool Contains(const pm::RectL& r, pm::PointL p) {
  return p.x >= r.xLeft && p.x < r.xRight && p.y >= r.yBottom && p.y < r.yTop;
}

TEST(ReadoutBox, StaysInsideTheClientAndOffThePointerAtEveryEdge) {
  struct Case {
    const char* name;
    pm::PointL at;
    pm::RectL box;
  };
  const pm::SizeL size{60, 40};
  const std::vector<Case> cases = {
      {"middle: above and right", {100, 100}, {112, 112, 172, 152}},
      {"right edge: to the left", {380, 100}, {308, 112, 368, 152}},
      {"top edge: below", {100, 290}, {112, 238, 172, 278}},
      {"upper right corner: below and left", {399, 299}, {327, 247, 387, 287}},
      {"lower left corner: above and right", {0, 0}, {12, 12, 72, 52}},
      {"just fits on the right", {328, 100}, {340, 112, 400, 152}},
      {"one pel short on the right", {329, 100}, {257, 112, 317, 152}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const pm::RectL box = PlaceReadoutBox(c.at, size, 400, 300);
    EXPECT_EQ(box, c.box);
    EXPECT_FALSE(Contains(box, c.at));
  }
  // A client too narrow for either side keeps the box inside it, off the pointer by height.
  const pm::RectL narrow = PlaceReadoutBox({35, 100}, size, 70, 300);
  EXPECT_EQ(narrow, (pm::RectL{10, 112, 70, 152}));
  // Smaller than the box: it starts at the client's corner.
  EXPECT_EQ(PlaceReadoutBox({10, 10}, size, 30, 20), (pm::RectL{0, 0, 60, 40}));
}

// The pieces cover exactly the pels of the rectangle that no cut covers, each once.
TEST(ReadoutBox, CutAwayLeavesEveryUncutPelOnce) {
  struct Case {
    const char* name;
    pm::RectL rect;
    std::vector<pm::RectL> cut;
  };
  const std::vector<Case> cases = {
      {"no cut", {2, 3, 9, 8}, {}},
      {"a cut inside", {0, 0, 10, 10}, {{3, 3, 6, 7}}},
      {"the scales' corner", {0, 0, 12, 12}, {{2, 0, 12, 2}, {0, 0, 2, 12}}},
      {"a line across a scale", {5, 0, 6, 12}, {{0, 0, 12, 2}}},
      {"cut whole", {1, 1, 4, 4}, {{0, 0, 5, 5}}},
      {"cuts apart from it", {0, 0, 4, 4}, {{4, 0, 8, 4}, {0, 4, 4, 8}}},
      {"empty", {3, 3, 3, 9}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<pm::RectL> pieces = CutAway(c.rect, c.cut);
    for (int y = -1; y < 14; ++y)
      for (int x = -1; x < 14; ++x) {
        bool expected = Contains(c.rect, {x, y});
        for (const pm::RectL& k : c.cut) expected = expected && !Contains(k, {x, y});
        int covered = 0;
        for (const pm::RectL& p : pieces) covered += Contains(p, {x, y});
        EXPECT_EQ(covered, expected ? 1 : 0) << "at " << x << ", " << y;
      }
  }
}

// X 0, 1, ..., 100; column k (1 to 7) holds k * 100 + x / 4; columns 1, 3 and 7 plotted.
void FillPlot(PlotManager& plot) {
  for (int r = 0; r <= 100; ++r) {
    ASSERT_TRUE(plot.AddValue(r, 0, r));
    for (int k = 1; k <= 7; ++k) ASSERT_TRUE(plot.AddValue(r, k, k * 100 + r / 4.0));
  }
  plot.EnableColumn(3);
  plot.EnableColumn(7);
}

TEST(ReadoutBox, LinesNameXAndEachPlottedColumnInItsColour) {
  PlotManager plot;
  FillPlot(plot);
  const std::vector<ReadoutLine> lines = ReadoutLines(plot, 20.4);
  ASSERT_EQ(lines.size(), 4u);
  const auto line = [](const ReadoutLine& l) { return l.label + "=" + l.value; };
  EXPECT_EQ(line(lines[0]), "X=20");
  EXPECT_EQ(line(lines[1]), "1=105");
  EXPECT_EQ(line(lines[2]), "3=305");
  EXPECT_EQ(line(lines[3]), "7=705");
  EXPECT_EQ(lines[1].color, pm::CLR_BLUE);
  EXPECT_EQ(lines[2].color, pm::CLR_PINK);
  EXPECT_EQ(lines[3].color, pm::CLR_DARKGRAY);  // as the trace of column 7 is drawn
  EXPECT_EQ(ReadoutText(lines), "X\t20\n1\t105\n3\t305\n7\t705\n");
  // Values keep every digit they have: X of a time stamp, a float's shortest form.
  PlotManager stamps;
  ASSERT_TRUE(stamps.AddValue(0, 0, 1700000000.125) && stamps.AddValue(0, 1, 0.1f));
  EXPECT_EQ(ReadoutText(ReadoutLines(stamps, 0)), "X\t1700000000.125\n1\t0.1\n");
  EXPECT_TRUE(ReadoutLines(*std::make_unique<PlotManager>(), 0).empty());
}

TEST(ReadoutBox, NamedColumnsAreCalledByTheirNamesWhole) {
  PlotManager plot;
  FillPlot(plot);
  plot.names.Set(0, "time");
  plot.names.Set(3, "pressure");
  EXPECT_EQ(ReadoutText(ReadoutLines(plot, 20.4)), "time\t20\n1\t105\npressure\t305\n7\t705\n");
}

constexpr std::uint32_t kPaleGray = 0xCCCCCC;

struct ReadoutTest : DrawingThreadTest {
  std::vector<std::uint32_t> Pixels() const {
    std::vector<std::uint32_t> pels;
    pels.reserve(kWidth * kHeight);
    for (std::int32_t y = 0; y < kHeight; ++y)
      for (std::int32_t x = 0; x < kWidth; ++x) pels.push_back(Pixel({x, y}));
    return pels;
  }
  // Where two pictures differ, for a failure message.
  static std::string Differences(const std::vector<std::uint32_t>& a,
                                 const std::vector<std::uint32_t>& b) {
    std::string s;
    int n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
      if (a[i] != b[i] && n++ < 6)
        s += " (" + std::to_string(i % kWidth) + ", " + std::to_string(i / kWidth) + ")";
    return std::to_string(n) + " pels differ" + s;
  }
  // The whole client painted, and the drawing thread done with the paint: the readout is
  // drawn again after the scales show, so the test waits for the UM_SIZE queued behind it
  // (which puts the view back at scroll position 0, the pels staying as they are).
  void PaintAll() {
    DrainMain();  // the UM_SIZE posts of earlier sizes counted first
    const int sized = Count(App.hwndYScale, UM_SIZE);
    ASSERT_TRUE(PostPaint(Region({0, 0, kWidth, kHeight})));
    ASSERT_TRUE(PostClientSize({kWidth, kHeight}));
    ASSERT_TRUE(ServeUntil([&] { return Count(App.hwndYScale, UM_SIZE) > sized; }));
  }
  void PointerAt(pm::PointL at) {
    const std::uint32_t drawn = ReadoutsDrawn();
    ReadoutPointerAt(at);
    ASSERT_TRUE(ServeUntil([&] { return ReadoutsDrawn() > drawn; }));
  }
  void Leave() {
    ReadoutPointerLeft();
    ASSERT_TRUE(ServeUntil([] { return !ReadoutShown(); }));
  }
  void SetUp() override {
    DrawingThreadTest::SetUp();
    FillPlot(*plot);
    SetView();  // x 0..50 across 400 pels: 8 pels a unit
    PaintAll();
  }
};

TEST_F(ReadoutTest, ShowsTheNearestRowFollowsThePointerAndLeavesNoMarks) {
  const std::vector<std::uint32_t> fresh = Pixels();
  PointerAt({161, 100});  // x 20.19: row 20
  EXPECT_EQ(Pixel({161, 250}), kPaleGray);
  EXPECT_EQ(Pixel({390, 100}), kPaleGray);
  // The scales keep the pels beneath them themselves: the crosshair stays off them.
  EXPECT_EQ(Pixel({161, 10}), fresh[10 * kWidth + 161]);
  EXPECT_EQ(Pixel({10, 100}), fresh[100 * kWidth + 10]);
  ASSERT_TRUE(CopyReadoutText());
  EXPECT_EQ(pm::probe::ClipboardText(), "X\t20\n1\t105\n3\t305\n7\t705\n");
  ASSERT_TRUE(pm::OpenClipbrd(App.habMain));
  EXPECT_EQ(pm::QueryClipbrdData(App.habMain, pm::CF_TEXT, nullptr), nullptr)
      << "plain text only: Paste must not take it for a block";
  pm::CloseClipbrd(App.habMain);

  PointerAt({250, 200});  // x 31.31: row 31
  EXPECT_EQ(Pixel({161, 250}), fresh[250 * kWidth + 161]) << "the old crosshair is gone";
  EXPECT_EQ(Pixel({250, 50}), kPaleGray);
  ASSERT_TRUE(CopyReadoutText());
  EXPECT_EQ(pm::probe::ClipboardText(), "X\t31\n1\t107.75\n3\t307.75\n7\t707.75\n");

  Leave();
  const std::vector<std::uint32_t> after = Pixels();
  EXPECT_TRUE(after == fresh) << Differences(after, fresh);
  EXPECT_FALSE(CopyReadoutText()) << "no box, nothing to copy";
  EXPECT_EQ(pm::probe::ClipboardText(), "X\t31\n1\t107.75\n3\t307.75\n7\t707.75\n");
}

// The box's width, from the outline along its bottom row.
TEST_F(ReadoutTest, ALongNameIsCutToItsRoomAndCopiedWhole) {
  const std::string longName = "the pressure in the second chamber, in hectopascal";
  plot->names.Set(3, longName);
  PointerAt({20, 20});  // x 2.56: row 3; the box above and to the right, from (32, 32)
  std::int32_t width = 0;
  while (32 + width < kWidth && Pixel({32 + width, 32}) == kPaleGray) ++width;
  // The value's column follows the widest label: the long name takes its whole room, and
  // no more ("705.25" and the rest are far narrower than the room).
  EXPECT_GT(width, kReadoutLabelRoom);
  EXPECT_LT(width, 3 + kReadoutLabelRoom + 6 + 60 + 3);
  ASSERT_TRUE(CopyReadoutText());
  EXPECT_EQ(pm::probe::ClipboardText(),
            "X\t3\n1\t100.75\n" + longName + "\t300.75\n7\t700.75\n");  // row 3
}

TEST_F(ReadoutTest, APaintAndAScrollBeneathTheReadoutLeaveNoMarks) {
  PointerAt({200, 150});
  const std::uint32_t drawn = ReadoutsDrawn();
  const int shown = Count(App.hwndXScale, UM_SHOW);
  ASSERT_TRUE(PostPaint(Region({100, 50, 300, 250})));  // across the crosshair and the box
  ASSERT_TRUE(Served(UM_SHOW, shown + 1));
  // Drawn again over the new picture, once the scales are back.
  ASSERT_TRUE(ServeUntil([&] { return ReadoutsDrawn() == drawn + 1; }));
  EXPECT_EQ(Pixel({200, 280}), kPaleGray);
  ASSERT_TRUE(PostScroll(5));
  ASSERT_TRUE(Served(UM_SHOW, shown + 2));
  ASSERT_TRUE(ServeUntil([&] { return ReadoutsDrawn() == drawn + 2; }));
  ASSERT_TRUE(CopyReadoutText());
  // The view moved by 5 steps of 2 units under a pointer that stayed: x 35.06 now.
  EXPECT_EQ(pm::probe::ClipboardText(), "X\t35\n1\t108.75\n3\t308.75\n7\t708.75\n");
  Leave();
  const std::vector<std::uint32_t> afterScroll = Pixels();
  PaintAll();
  const std::vector<std::uint32_t> fresh = Pixels();
  EXPECT_TRUE(afterScroll == fresh) << Differences(afterScroll, fresh);
}

TEST_F(ReadoutTest, WhileSuspendedTheReadoutIsAwayAndComesBackWithTheNextMove) {
  const std::vector<std::uint32_t> fresh = Pixels();
  PointerAt({120, 120});
  SuspendReadout(true);
  EXPECT_FALSE(ReadoutShown()) << "away when SuspendReadout returns";
  EXPECT_TRUE(Pixels() == fresh);
  ReadoutPointerAt({300, 60});
  PaintAll();
  EXPECT_FALSE(ReadoutShown()) << "neither a move nor a paint brings it back";
  EXPECT_FALSE(CopyReadoutText());
  SuspendReadout(false);
  PaintAll();  // served after the resume
  EXPECT_FALSE(ReadoutShown()) << "not where the pointer rests after the drop";
  PointerAt({310, 70});
  EXPECT_EQ(Pixel({310, 250}), kPaleGray);
  Leave();
}

TEST_F(ReadoutTest, WithoutDataTheCrosshairAloneIsShown) {
  plot->ClearBuff();
  PaintAll();
  const std::vector<std::uint32_t> fresh = Pixels();
  PointerAt({200, 150});
  EXPECT_EQ(Pixel({200, 280}), kPaleGray);
  EXPECT_EQ(Pixel({215, 165}), fresh[165 * kWidth + 215]) << "no box";
  EXPECT_FALSE(CopyReadoutText());
  Leave();
  EXPECT_TRUE(Pixels() == fresh);
}

}  // namespace
