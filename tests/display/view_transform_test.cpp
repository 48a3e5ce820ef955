/*
 * Checks how axis limits, magnification, client size and scroll position turn into the origin,
 * factors and scroll steps of the view, and how results become whole pels. ComputeTransform and
 * the Take functions work on one shared view, read back through CurrentView, and on the client
 * size in App, so the fixture resets both around its tests. Order matters for scrolling: the
 * limits come first, then the drawn position, and TakeScrollPosition gives the shift from that
 * position to the new one. The page step, the scroll bar commands and ToPel depend on their
 * arguments alone and need no fixture.
 */
#include "display/view_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/app/message_capture.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

AxisLimits Limits(double minX, double maxX, float minY, float maxY, float magX = 1.0f) {
  AxisLimits l;
  l.MinX = minX;
  l.MaxX = maxX;
  l.MinY = minY;
  l.MaxY = maxY;
  l.MagX = magX;
  return l;
}

struct ViewTransformTest : testing::Test {
  ViewTransformTest() {
    SetView({});
    // The factors expected below follow from this size: a Y range of 2 over 300 pels gives 150,
    // for example.
    App.ClientWidth = 400;
    App.ClientHeight = 300;
  }
  ~ViewTransformTest() override {
    SetView({});
    App.ClientWidth = App.ClientHeight = 0;
  }
};

TEST_F(ViewTransformTest, ComputesEveryQuantityFromTheLimitsAndTheClientSize) {
  // A position other than 0 is set first, so the last expectation shows that new limits put it
  // back to 0.
  SetDrawnScrollPos(7);
  AxisLimits l = Limits(0, 100, -1, 1, 2);
  l.Reserved1 = 3.5f;
  ComputeTransform(l);
  EXPECT_EQ(CurrentView().XOrigin, 0.0f);
  EXPECT_EQ(CurrentView().YOrigin, -1.0f);
  EXPECT_EQ(CurrentView().XFactor, 8.0f);  // 400 pels show 50 of x
  EXPECT_EQ(CurrentView().YFactor, 150.0f);
  EXPECT_EQ(CurrentView().VisibleSpanX, 50.0f);
  EXPECT_EQ(CurrentView().SpanY, 2.0f);
  // A step is a fiftieth of the whole range: 400 pels * 2 / 50 = 16 pels, and 100 / 50 = 2 units.
  // The two agree through the factor, as 2 * 8 = 16.
  EXPECT_EQ(CurrentView().StepPixels, 16.0f);
  EXPECT_EQ(CurrentView().StepUnits, 2.0f);
  EXPECT_EQ(CurrentView().ScrollBaseX, 0.0f);
  EXPECT_EQ(CurrentView().ScrollBaseY, -1.0f);
  EXPECT_EQ(CurrentView().ViewLimits.MaxX, 100.0f);
  EXPECT_EQ(CurrentView().ViewLimits.Reserved1, 3.5f);
  EXPECT_EQ(CurrentView().DrawnScrollPos, 0);
}

// Limits that would divide by zero or by a non-finite value show a unit span around
// the minimum (a non-finite minimum counting as 0), and a bad magnification counts as 1.
TEST_F(ViewTransformTest, LimitsTheTransformCannotUseNeverDivideByZero) {
  struct Case {
    const char* name;
    AxisLimits limits;
    float baseX, xFactor, stepUnits, baseY, yFactor;
  };
  // With both X limits at 3 the view shows 2.5 to 3.5, so the factor is 400 / 1 and a step 1 / 50
  // = 0.02. With MinX NaN and MaxX 10 the minimum becomes 0 and the span 10 is usable as it is,
  // giving 400 / 10 = 40.
  const Case cases[] = {
      {"MaxX equal to MinX", Limits(3, 3, 0, 10), 2.5f, 400.0f, 0.02f, 0.0f, 30.0f},
      {"MaxY equal to MinY", Limits(0, 10, 4, 4), 0.0f, 40.0f, 0.2f, 3.5f, 300.0f},
      {"NaN MinX", Limits(kNaN, 10, 0, 10), 0.0f, 40.0f, 0.2f, 0.0f, 30.0f},
      {"infinite MaxX", Limits(2, kInf, 0, 10), 1.5f, 400.0f, 0.02f, 0.0f, 30.0f},
      {"NaN MinY and MaxY", Limits(0, 10, kNaN, kNaN), 0.0f, 40.0f, 0.2f, -0.5f, 300.0f},
      {"MagX 0", Limits(0, 10, 0, 10, 0), 0.0f, 40.0f, 0.2f, 0.0f, 30.0f},
      {"MagX -2", Limits(0, 10, 0, 10, -2), 0.0f, 40.0f, 0.2f, 0.0f, 30.0f},
      {"MagX NaN", Limits(0, 10, 0, 10, kNaN), 0.0f, 40.0f, 0.2f, 0.0f, 30.0f},
      {"MagX infinite", Limits(0, 10, 0, 10, kInf), 0.0f, 40.0f, 0.2f, 0.0f, 30.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ComputeTransform(c.limits);
    EXPECT_EQ(CurrentView().ScrollBaseX, c.baseX);
    EXPECT_EQ(CurrentView().XOrigin, c.baseX);
    EXPECT_FLOAT_EQ(CurrentView().XFactor, c.xFactor);
    EXPECT_FLOAT_EQ(CurrentView().StepUnits, c.stepUnits);
    EXPECT_EQ(CurrentView().ScrollBaseY, c.baseY);
    EXPECT_FLOAT_EQ(CurrentView().YFactor, c.yFactor);
    // These must be finite and above zero for the bad limits too, since they are sizes that may
    // serve as divisors.
    for (const double v : {CurrentView().VisibleSpanX, double{CurrentView().SpanY},
                           double{CurrentView().StepPixels}})
      EXPECT_TRUE(std::isfinite(v) && v > 0);
  }
}

TEST_F(ViewTransformTest, ScaleLimitsShowTheVisibleSpanWhileViewLimitsKeepThePostedOnes) {
  AxisLimits l = Limits(0, 100, -1, 1, 2);
  // The argument is changed in place: the scale gets the 50 units that are visible at
  // magnification 2, while the view keeps the posted maximum of 100.
  TakeScaleLimits(l);
  EXPECT_EQ(l.MinX, 0.0f);
  EXPECT_EQ(l.MaxX, 50.0f);
  EXPECT_EQ(l.MinY, -1.0f);
  EXPECT_EQ(l.MaxY, 1.0f);
  EXPECT_EQ(CurrentView().ViewLimits.MaxX, 100.0f);

  AxisLimits one = Limits(10, 110, 5, 5);  // MagX 1: the whole range
  TakeScaleLimits(one);
  EXPECT_EQ(one.MaxX, 110.0f);
  EXPECT_EQ(one.MinY, 4.5f);  // mended: the unit span the view shows
  EXPECT_EQ(one.MaxY, 5.5f);

  // With both limits NaN the minimum counts as 0, and the unit span lies around it.
  AxisLimits flat = Limits(kNaN, kNaN, 0, 1);
  TakeScaleLimits(flat);
  EXPECT_EQ(flat.MinX, -0.5f);
  EXPECT_EQ(flat.MaxX, 0.5f);
}

TEST_F(ViewTransformTest, ASizeTakesBothHalvesUnsignedAndPutsTheViewBackAtMinX) {
  ComputeTransform(Limits(0, 100, 0, 10, 2));
  AxisLimits forScales;
  // The view is scrolled away from MinX first; otherwise the origin of 0 below would prove
  // nothing.
  TakeScrollPosition(5, forScales);
  SetDrawnScrollPos(5);
  TakeClientSize(0xFFFF, 200);
  EXPECT_EQ(App.ClientWidth, 65535);
  EXPECT_EQ(App.ClientHeight, 200);
  EXPECT_EQ(CurrentView().XOrigin, 0.0f);
  EXPECT_EQ(CurrentView().DrawnScrollPos, 0);
  // Read as signed 16 bits the width would be -1 and the factor negative.
  EXPECT_FLOAT_EQ(CurrentView().XFactor, 65535 * 2 / 100.0f);
  EXPECT_EQ(CurrentView().YFactor, 20.0f);
}

TEST_F(ViewTransformTest, AScrollMovesThePelsTheOriginAndTheScaleLimitsByWholeSteps) {
  ComputeTransform(Limits(0, 100, -2, 6, 2));  // StepPixels 16, StepUnits 2
  AxisLimits r;
  // Five steps of 16 pels make 80, negative because the picture moves left. The origin moves 5 * 2
  // = 10 units, and the visible span of 50 puts the scale's maximum at 60.
  EXPECT_EQ(TakeScrollPosition(5, r), -80);  // the picture moves 80 pels to the left
  EXPECT_EQ(CurrentView().XOrigin, 10.0f);
  EXPECT_EQ(r.MinX, 10.0f);
  EXPECT_EQ(r.MaxX, 60.0f);
  EXPECT_EQ(r.MinY, -2.0f);
  EXPECT_EQ(r.MaxY, 6.0f);
  // Records what is now on the screen. The shifts that follow are measured from here: going to 3
  // is two steps back, 32 pels to the right.
  SetDrawnScrollPos(5);

  EXPECT_EQ(TakeScrollPosition(5, r), 0);  // to where it is: no shift, same origin
  EXPECT_EQ(CurrentView().XOrigin, 10.0f);
  EXPECT_EQ(TakeScrollPosition(3, r), 32);
  EXPECT_EQ(CurrentView().XOrigin, 6.0f);
  EXPECT_EQ(r.MinX, 6.0f);
}

// Time stamps: 10 s at 1703400000.125, which no float holds (its neighbours are 128 s
// apart). The origin, the scale limits and the scroll steps keep the fractions.
TEST_F(ViewTransformTest, AViewOfSecondsAtUnixTimeKeepsItsMilliseconds) {
  // The fraction .125 is a power of two, so a double holds this value exactly and the origin can
  // be compared with ==.
  constexpr double kT0 = 1703400000.125;
  AxisLimits l = Limits(kT0, kT0 + 10, -1, 1, 2);
  TakeScaleLimits(l);
  EXPECT_EQ(CurrentView().XOrigin, kT0);
  EXPECT_EQ(CurrentView().XFactor, 80.0);  // 400 pels show 5 s
  EXPECT_EQ(l.MinX, kT0);
  EXPECT_EQ(l.MaxX, kT0 + 5);
  AxisLimits r;
  EXPECT_EQ(TakeScrollPosition(5, r), -80);  // StepPixels 16, StepUnits 0.2 s
  EXPECT_DOUBLE_EQ(CurrentView().XOrigin, kT0 + 1);
  EXPECT_DOUBLE_EQ(r.MinX, kT0 + 1);
  EXPECT_DOUBLE_EQ(r.MaxX, kT0 + 6);
  SetDrawnScrollPos(5);
  // From 5 to 50 are 45 steps of 16 pels. Only the shift is limited to the client width; the
  // origin still moves the full distance, 50 * 0.2 = 10 s from the start.
  EXPECT_EQ(TakeScrollPosition(50, r), -400);  // 720 pels: the whole client
  EXPECT_DOUBLE_EQ(CurrentView().XOrigin, kT0 + 10);
  EXPECT_DOUBLE_EQ(r.MaxX, kT0 + 15);
  // One millisecond is 0.08 pels: 26 ms past the origin lie in pel column 2.
  std::int32_t pel = -1;
  // 0.026 s * 80 pels a second is 2.08, truncated to 2.
  ASSERT_TRUE(ToPel((kT0 + 10.026 - CurrentView().XOrigin) * CurrentView().XFactor, pel));
  EXPECT_EQ(pel, 2);
}

// The span of two finite limits may overflow a double: it is mended as an empty one is.
TEST_F(ViewTransformTest, XLimitsWhoseSpanOverflowsShowAUnitSpan) {
  const double huge = std::numeric_limits<double>::max();
  ComputeTransform(Limits(-huge, huge, 0, 10));
  // Moving half a unit below the minimum changes nothing at this size, as neighbouring doubles lie
  // far more than 1 apart, so the origin equals -huge.
  EXPECT_EQ(CurrentView().XOrigin, -huge);
  EXPECT_EQ(CurrentView().XFactor, 400.0);
  EXPECT_EQ(CurrentView().StepUnits, 0.02);
}

TEST_F(ViewTransformTest, AShiftTruncatesTowardZeroAndSaturatesAtTheClientWidth) {
  struct Case {
    std::int32_t width;
    float magX;
    std::int32_t from, to, dx;
  };
  // At magnification 1 a step is 625 / 50 = 12.5 pels, so 50 steps are exactly 625. At
  // magnification 50 a step is 1310 * 50 / 50 = 1310 pels, the full width.
  const Case cases[] = {
      {625, 1, 0, 50, -625},     // StepPixels 12.5
      {625, 1, 50, 0, 625},      //
      {625, 1, 0, 1, -12},       // -12.5 truncated toward zero
      {625, 1, 1, 0, 12},        //
      {1310, 50, 0, 50, -1310},  // 65500 pels: the whole window, not 36 as 16 bits
      {1310, 50, 50, 0, 1310},   //
      {1310, 50, 0, 1, -1310},   // one step is the whole window already
      {400, 1, 0, 50, -400},     // exactly the width
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.width << " wide, MagX " << c.magX << ", " << c.from << " to " << c.to);
    App.ClientWidth = c.width;
    ComputeTransform(Limits(0, 100, 0, 1, c.magX));
    // This has to follow ComputeTransform, which sets the drawn position back to 0; the other way
    // round the rows starting at 1 or 50 would measure from 0.
    SetDrawnScrollPos(c.from);
    AxisLimits r;
    EXPECT_EQ(TakeScrollPosition(c.to, r), c.dx);
  }
}

TEST(PageStepFor, IsTheLow16BitsOf50OverMagXTruncated) {
  struct Case {
    float magX;
    std::uint16_t step;
  };
  // 50 / 3 is 16.67 and gives 16, and 50 / 100 is 0.5 and gives 0. Zero, negative, NaN and
  // infinite magnifications count as 1 and give 50.
  const Case cases[] = {
      {1.0f, 50},  {2.0f, 25}, {3.0f, 16}, {0.5f, 100},        {0.0f, 50},
      {-1.0f, 50}, {kNaN, 50}, {kInf, 50}, {50.0f / 65536, 0},  // 65536 wraps to 0
      {1e-30f, 0},                                              // a quotient far beyond 64 bits
      {100.0f, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PageStepFor(c.magX), c.step) << "MagX " << c.magX;
}

TEST(StepScrollPosition, StaysInsideTheRangeWithoutShorteningAStep) {
  struct Case {
    std::uint16_t command, from, page, to;
  };
  // A move that does not fit is dropped, not cut short. To the right the sum must stay below 50:
  // 33 + 16 = 49 is taken, 34 + 16 = 50 is not. To the left the position must be at least the
  // step: 25 - 25 gives 0, but 24 stays. Commands that are not steps, and unknown ones such as 99,
  // leave the position alone.
  const Case cases[] = {
      {pm::SB_LINELEFT, 0, 50, 0},
      {pm::SB_LINELEFT, 1, 50, 0},
      {pm::SB_LINERIGHT, 48, 50, 49},
      {pm::SB_LINERIGHT, 49, 50, 49},  // position + step stays below 50
      {pm::SB_PAGERIGHT, 0, 50, 0},
      {pm::SB_PAGERIGHT, 20, 50, 20},  // MagX 1
      {pm::SB_PAGELEFT, 50, 50, 0},
      {pm::SB_PAGELEFT, 49, 50, 49},  //
      {pm::SB_PAGERIGHT, 0, 25, 25},
      {pm::SB_PAGERIGHT, 25, 25, 25},  // MagX 2
      {pm::SB_PAGELEFT, 24, 25, 24},
      {pm::SB_PAGELEFT, 25, 25, 0},  //
      {pm::SB_PAGERIGHT, 0, 16, 16},
      {pm::SB_PAGERIGHT, 33, 16, 49},  // MagX 3
      {pm::SB_PAGERIGHT, 34, 16, 34},  //
      {pm::SB_PAGERIGHT, 0, 100, 0},
      {pm::SB_PAGELEFT, 50, 100, 50},  // MagX 0.5
      {pm::SB_SLIDERTRACK, 7, 50, 7},
      {pm::SB_ENDSCROLL, 7, 50, 7},
      {99, 7, 50, 7},
  };
  // The third argument is the line step, 1 throughout; the page step varies with the row.
  for (const Case& c : cases)
    EXPECT_EQ(StepScrollPosition(c.command, c.from, 1, c.page), c.to)
        << "command " << c.command << " from " << c.from << " page " << c.page;
}

TEST_F(ViewTransformTest, GraphDiagnosticShowsOriginsAndFactorsWithAPoint) {
  MessageCapture capture;
  ViewTransform view;
  view.XOrigin = 1.5f;
  view.YOrigin = -2.0f;
  view.XFactor = 8.0f;
  view.YFactor = 0.25f;
  SetView(view);
  GraphDiagnostic();
  EXPECT_EQ(
      capture.Messages(),
      (std::vector<ShownMessage>{{"Graph Diagnostic", "1.500000 -2.000000 8.000000 0.250000"}}));
  // The widest X origin a double holds is written whole: 309 digits before the point.
  capture.Clear();
  // The size expected below adds up as sign 1, digits 309 and ".000000" 7, then 10, 9 and 9
  // characters for the other three numbers with their leading spaces: 345. A text cut off by a
  // short buffer would miss it.
  view.XOrigin = -std::numeric_limits<double>::max();
  SetView(view);
  GraphDiagnostic();
  ASSERT_EQ(capture.Messages().size(), 1u);
  const std::string text = capture.Messages()[0].text;
  EXPECT_EQ(text.substr(0, 6), "-17976");
  EXPECT_EQ(text.size(), 345u);
  EXPECT_TRUE(text.ends_with("368.000000 -2.000000 8.000000 0.250000")) << text;
}

TEST(ToPel, TruncatesTowardZeroSaturatesAndRefusesNonFinite) {
  std::int32_t pel = 0;
  struct Case {
    double v;
    std::int32_t pel;
  };
  // Truncation goes toward zero on both sides, so -0.5 lands in pel 0 and not -1. Finite values
  // outside 32 bits stop at the nearest end, since converting them directly would be undefined.
  const Case cases[] = {{2.9, 2},
                        {-2.9, -2},
                        {-0.5, 0},
                        {3e9, INT32_MAX},
                        {-3e9, INT32_MIN},
                        {1e300, INT32_MAX},
                        {2147483647.5, INT32_MAX},
                        {-2147483648.5, INT32_MIN}};
  for (const Case& c : cases) {
    ASSERT_TRUE(ToPel(c.v, pel)) << c.v;
    EXPECT_EQ(pel, c.pel) << c.v;
  }
  // NaN and infinity are refused through the return value, unlike the huge but finite 1e300, so a
  // caller has to check the result before using pel.
  EXPECT_FALSE(ToPel(std::nan(""), pel));
  EXPECT_FALSE(ToPel(-HUGE_VAL, pel));
}

}  // namespace
