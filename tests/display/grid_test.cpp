// The grid's arithmetic and its dots through the recording presentation space: the
// round steps, the round values and their texts, where the lines and dots fall, and how
// the X scale's round-value labels are laid out between its end labels.
#include "display/grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "display/trace_drawing.h"
#include "display/view_transform.h"
#include "store/plot_manager.h"
#include "tests/display/recording_ps.h"
#include "tests/display/view_setting.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(GridStepTest, TakesTheSmallestOneTwoOrFiveTimesAPowerOfTenOfAtLeastFiftyPels) {
  struct Case {
    double pelsPerUnit;
    RoundStep step;
  };
  const Case cases[] = {
      {1.0, {5, 1}},     // 50 pels exactly
      {0.999, {1, 2}},   // 49.95 pels would be too few
      {8.0, {1, 1}},     // 0 to 100 on 800 pels: 80 pels
      {4.5, {2, 1}},     // 11.1 units at least: 90 pels
      {25.0, {2, 0}},    // 2 units exactly
      {-25.0, {2, 0}},   // X running right to left
      {100.0, {5, -1}},  // half a unit
      {0.5, {1, 2}},     // 100 units
      {8e5, {1, -4}},    // a millisecond across 800 pels: 80 pels a tenth of it
      {4e-7, {2, 8}},    // 2e9 across 800 pels
      {1e300, {5, -299}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pelsPerUnit << " pels a unit");
    const std::optional<RoundStep> step = GridStep(c.pelsPerUnit);
    ASSERT_TRUE(step.has_value());
    EXPECT_EQ(*step, c.step) << step->mantissa << "e" << step->exponent;
  }
  for (const double unusable : {0.0, kInf, -kInf, kNaN, 1e-320})
    EXPECT_FALSE(GridStep(unusable).has_value()) << unusable;
}

// Wherever the logarithm rounds, the step is the smallest of the sequence that fits.
TEST(GridStepTest, EveryFactorGivesALineEveryFiftyToUnderAHundredAndTwentyFivePels) {
  for (double f = 1e-12; f < 1e12; f *= 1.0137) {
    const std::optional<RoundStep> step = GridStep(f);
    ASSERT_TRUE(step.has_value()) << f;
    const double pels = step->Size() * f;
    ASSERT_GE(pels, kGridMinSpacing) << f;
    ASSERT_LT(pels, 125.0 * (1 + 1e-12)) << f;
    ASSERT_TRUE(step->mantissa == 1 || step->mantissa == 2 || step->mantissa == 5) << f;
  }
}

TEST(RoundValueTest, ValuesAreTheNearestDoublesAndTextsGiveEveryDigitAsPercentGWould) {
  struct Case {
    std::int64_t k;
    RoundStep step;
    double value;
    const char* text;
  };
  const Case cases[] = {
      {3, {1, -1}, 0.3, "0.3"},  // not 0.30000000000000004
      {-7, {5, -2}, -0.35, "-0.35"},
      {0, {2, 3}, 0.0, "0"},
      {5, {2, 1}, 100.0, "100"},
      {3, {1, 6}, 3e6, "3e+06"},  // as the end labels write it
      {1, {1, -5}, 1e-5, "1e-05"},
      {12, {1, -5}, 1.2e-4, "0.00012"},
      {8500000001, {2, -1}, 1700000000.2, "1700000000.2"},
      {17000000000002, {1, -4}, 1700000000.0002, "1700000000.0002"},
      {-1234567, {1, 0}, -1234567.0, "-1234567"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RoundValue(c.k, c.step), c.value);
    EXPECT_EQ(RoundValueText(c.k, c.step), c.text);
  }
}

TEST(MultiplesTest, CoverTheRangeEitherWayAndRefuseTooManyOrTooFineAStep) {
  const RoundStep ten{1, 1};
  const std::optional<Multiples> m = MultiplesCovering(15.0, 42.0, ten, 100);
  ASSERT_TRUE(m.has_value());
  EXPECT_LE(RoundValue(m->first, ten), 10.0);
  EXPECT_GE(RoundValue(m->last, ten), 50.0);
  EXPECT_LE(m->last - m->first, 6);
  const std::optional<Multiples> reversed = MultiplesCovering(42.0, 15.0, ten, 100);
  ASSERT_TRUE(reversed.has_value());
  EXPECT_EQ(reversed->first, m->first);
  EXPECT_EQ(reversed->last, m->last);
  EXPECT_FALSE(MultiplesCovering(0.0, 1e6, ten, 100).has_value());
  EXPECT_FALSE(MultiplesCovering(0.0, kInf, ten, 100).has_value());
  EXPECT_FALSE(MultiplesCovering(kNaN, 1.0, ten, 100).has_value());
  // Steps of 1e-9 at 1.7e9 fall below the spacing of the doubles there.
  EXPECT_FALSE(MultiplesCovering(1.7e9, 1.7e9 + 1e-7, {1, -9}, 1000).has_value());
  EXPECT_TRUE(MultiplesCovering(1.7e9, 1.7e9 + 1e-2, {1, -4}, 1000).has_value());
}

using Dots = std::set<std::pair<std::int32_t, std::int32_t>>;

struct GridDrawingTest : testing::Test {
  RecordingPs ps;

  ~GridDrawingTest() override { SetView({}); }

  // The dots DrawGrid makes in rect, checking that each is one pel in the grid's colour.
  Dots Draw(const pm::RectL& rect) {
    ps.ops.clear();
    DrawGrid(ps, rect);
    Dots dots;
    for (const DrawOp& op : ps.ops) {
      EXPECT_EQ(op.kind, DrawOp::Fill);
      EXPECT_EQ(op.value, kGridColor);
      EXPECT_EQ(op.rect.xRight - op.rect.xLeft, 1);
      EXPECT_EQ(op.rect.yTop - op.rect.yBottom, 1);
      dots.insert({op.rect.xLeft, op.rect.yBottom});
    }
    return dots;
  }
  static Dots Within(const Dots& dots, const pm::RectL& r) {
    Dots in;
    for (const auto& [x, y] : dots)
      if (x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop) in.insert({x, y});
    return in;
  }
};

// Values are pels: lines every 50 pels, columns dotted on even rows, rows on even columns.
TEST_F(GridDrawingTest, LinesLieAtRoundValuesDottedEveryOtherPel) {
  displaytest::SetTransform(0, 1, 0, 1);
  const Dots dots = Draw({0, 0, 120, 120});
  Dots expected;
  for (const std::int32_t line : {0, 50, 100})
    for (std::int32_t a = 0; a < 120; a += 2) {
      expected.insert({line, a});
      expected.insert({a, line});
    }
  EXPECT_EQ(dots, expected);
}

// A repaint of part of the client, or of a strip a scroll uncovered, continues the dots
// drawn before it: the part is the whole grid cut to the part, and a view scrolled by s
// pels is the first view moved s pels to the left.
TEST_F(GridDrawingTest, APartOrAScrolledViewContinuesTheWholeGridDotForDot) {
  ViewTransform view;
  view.XOrigin = view.ScrollBaseX = 1000.0;
  view.XFactor = 4.0;  // lines every 20 units, 80 pels
  view.YOrigin = view.ScrollBaseY = -3.0f;
  view.YFactor = 2.0f;
  SetView(view);
  const Dots whole = Draw({0, 0, 400, 300});
  ASSERT_GT(whole.size(), 1000u);
  // Rows 6, 106 and 206 and columns 0, 80, ..., 320 hold lines.
  for (const pm::RectL part :
       {pm::RectL{31, 1, 97, 111}, pm::RectL{0, 0, 27, 300}, pm::RectL{313, 105, 400, 300}}) {
    const Dots inPart = Within(whole, part);
    EXPECT_FALSE(inPart.empty());
    EXPECT_EQ(Draw(part), inPart);
  }

  for (const std::int32_t s : {1, 3, 27, 80}) {
    SCOPED_TRACE(testing::Message() << "scrolled " << s << " pels");
    ViewTransform scrolled = view;
    scrolled.XOrigin = view.XOrigin + s / view.XFactor;
    SetView(scrolled);
    const pm::RectL area{0, 0, 400 - s, 300};
    Dots moved;
    for (const auto& [x, y] : Within(whole, {s, 0, 400, 300})) moved.insert({x - s, y});
    EXPECT_EQ(Draw(area), moved);
  }
}

// A millisecond across 800 pels at a time stamp of 1.7e9 s: ten lines, 80 pels apart,
// where float arithmetic would give none or all in one place.
TEST_F(GridDrawingTest, TimeStampsOfAMillisecondGetTenLinesEightyPelsApart) {
  displaytest::SetTransform(1700000000.12305, 8e5, 1.0f, 1.0f);  // no row line in rows 0-9
  std::set<std::int32_t> columns;
  for (const auto& [x, y] : Draw({0, 0, 800, 10})) columns.insert(x);
  ASSERT_EQ(columns.size(), 10u);
  std::int32_t expected = 40;  // the line at .1231
  for (const std::int32_t x : columns) {
    EXPECT_NEAR(x, expected, 1);
    expected += 80;
  }
}

// With the grid shown the background holds it, under every trace drawn after it; with it
// hidden the background is black alone.
TEST_F(GridDrawingTest, TheBackgroundCarriesTheGridOnlyWhileItIsShownAndBeforeAnyTrace) {
  displaytest::SetTransform(0, 1, 0, 1);
  auto plot = std::make_unique<PlotManager>();
  ASSERT_TRUE(plot->AddValue(0, 0, 0.0) && plot->AddValue(0, 1, 50.0f));
  ASSERT_TRUE(plot->AddValue(1, 0, 100.0) && plot->AddValue(1, 1, 50.0f));
  plot->EnableColumn(1);
  const pm::RectL area{0, 0, 100, 100};
  auto grid = [&] {
    return std::count_if(ps.ops.begin(), ps.ops.end(), [](const DrawOp& op) {
      return op.kind == DrawOp::Fill && op.value == kGridColor;
    });
  };
  ps.ops.clear();
  DrawBackground(*plot, ps, area);
  EXPECT_EQ(grid(), 0);
  SetGridShown(true);
  ps.ops.clear();
  DrawBackground(*plot, ps, area);
  DrawTraces(*plot, ps, area);
  SetGridShown(false);
  ASSERT_EQ(ps.ops.at(1).kind, DrawOp::Color);
  ASSERT_EQ(ps.ops.at(2), (DrawOp{DrawOp::Fill, {}, pm::CLR_BLACK, area}));
  EXPECT_EQ(grid(), 4 * 50);  // x = 0 and 50, y = 0 and 50
  const auto firstTrace = std::find_if(ps.ops.begin(), ps.ops.end(),
                                       [](const DrawOp& op) { return op.kind == DrawOp::Line; });
  ASSERT_NE(firstTrace, ps.ops.end());
  EXPECT_TRUE(std::none_of(firstTrace, ps.ops.end(),
                           [](const DrawOp& op) { return op.kind == DrawOp::Fill; }));
}

// Every text is six pels a character in these cases.
std::int32_t SixPelsAChar(std::string_view text) {
  return static_cast<std::int32_t>(6 * text.size());
}

TEST(RoundLabelsTest, LabelsAreCentredOnTheirLinesBetweenTheEndLabels) {
  // 0 to 100 on 400 pels: lines every 20 units, 80 pels. "0" ends at 26, "100" starts at
  // 372; the line at 0 has no room left of its end label.
  EXPECT_EQ(LayOutRoundLabels(0, 100, 400, 26, 372, SixPelsAChar),
            (std::vector<RoundLabel>{{74, "20"}, {154, "40"}, {234, "60"}, {314, "80"}}));
  // The last line's label would come within the gap of the maximum's.
  EXPECT_EQ(LayOutRoundLabels(0, 100, 400, 26, 325, SixPelsAChar).size(), 3u);
  // Too short a scale for any.
  EXPECT_TRUE(LayOutRoundLabels(0, 100, 60, 26, 40, SixPelsAChar).empty());
  EXPECT_TRUE(LayOutRoundLabels(5, 5, 400, 26, 372, SixPelsAChar).empty());
}

// Whatever the view, a label never overlaps an end label or another label, says the value
// of the line it is centred on, and where texts are wider than the lines' spacing some
// are left out rather than crowded.
TEST(RoundLabelsTest, LabelsKeepTheirGapAndNameTheValueAtTheirCentre) {
  struct Case {
    const char* name;
    double minX, maxX;
    std::int32_t width;
    std::size_t fewest;
  };
  const Case cases[] = {
      {"plain", 0, 100, 800, 6},
      {"negative", -0.37, 0.05, 800, 5},
      {"right to left", 100, 0, 800, 6},
      {"time stamps over two seconds", 1700000000.0, 1700000002.0, 800, 6},
      {"time stamps over a millisecond", 1700000000.1230, 1700000000.1240, 800, 2},
      {"large", 3e6, 9e6, 400, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t freeLeft = 80, freeRight = c.width - 80;
    const std::vector<RoundLabel> labels =
        LayOutRoundLabels(c.minX, c.maxX, c.width, freeLeft, freeRight, SixPelsAChar);
    EXPECT_GE(labels.size(), c.fewest);
    std::int32_t lastRight = freeLeft;
    double lastValue = 0;
    for (const RoundLabel& label : labels) {
      SCOPED_TRACE(label.text);
      const std::int32_t right = label.left + SixPelsAChar(label.text);
      EXPECT_GE(label.left, lastRight + kLabelGap);
      EXPECT_LE(right + kLabelGap, freeRight);
      double value = 0;
      const auto parsed =
          std::from_chars(label.text.data(), label.text.data() + label.text.size(), value);
      ASSERT_EQ(parsed.ptr, label.text.data() + label.text.size());
      const double centre =
          c.minX + (label.left + SixPelsAChar(label.text) / 2.0) * (c.maxX - c.minX) / c.width;
      EXPECT_NEAR(value, centre, std::abs(c.maxX - c.minX) / c.width * 1.5);
      if (&label != &labels.front()) {
        EXPECT_NE(value, lastValue);
      }
      lastRight = right;
      lastValue = value;
    }
  }
}

}  // namespace
