// How data values become client pels, and how the horizontal scroll bar moves the
// view. The drawing thread derives the transform from the limits in force and the
// client size; the main thread keeps the scroll bar's three words, which
// SetAxisLimits also writes from the file worker thread.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>

#include "app/app_state.h"
#include "platform/message_numbers.h"
#include "platform/types.h"

// The scroll bar runs from 0 to 50; one position is a fiftieth of the x range.
inline constexpr std::int32_t SCROLL_RANGE = 50;

// The drawing thread's transform. Computed in double; the X quantities are kept in
// double, as column 0 is, so that a view of a few seconds at a time stamp of 1.7e9 s still
// tells milliseconds apart. The Y quantities and the pel step are stored as float, like
// the values they map.
struct ViewTransform {
  double XOrigin = 0.0;  // x at pel column 0; moves with scrolling
  float YOrigin = 0.0f;
  double XFactor = 0.0;  // pels per data unit
  float YFactor = 0.0f;
  double VisibleSpanX = 0.0;  // x shown across the client
  float SpanY = 0.0f;
  float StepPixels = 0.0f;  // one scroll position, in pels and in x
  double StepUnits = 0.0;
  double ScrollBaseX = 0.0;  // the view at scroll position 0
  float ScrollBaseY = 0.0f;
  AxisLimits ViewLimits{0, 0, 0, 0, 0, 0, 0, 0};  // the limits as they were posted
  std::int32_t DrawnScrollPos = 0;                // the position the client's pels show
};

// The transform in force (drawing thread only).
const ViewTransform& CurrentView();
// Puts a transform in force as it stands, for drawing through one that no limits made.
void SetView(const ViewTransform& view);
// The scroll position the client's pels show, once a scroll's strip is drawn.
void SetDrawnScrollPos(std::int32_t position);

// The scroll bar's three words: written by the main thread, and by SetAxisLimits on the
// file worker thread.
struct ScrollWords {
  std::uint16_t ScrollPos = 0;
  std::uint16_t LineStep = 1;
  std::uint16_t PageStep = 50;
};

// The pel of a transformed coordinate: truncated toward zero, and saturated at the
// 32-bit range so that a far point stays on its own side. False for NaN and inf.
inline bool ToPel(double v, std::int32_t& pel) {
  if (v > -2147483648.0 && v < 2147483648.0) {
    pel = static_cast<std::int32_t>(v);
    return true;
  }
  if (!std::isfinite(v)) return false;
  pel = v > 0 ? INT32_MAX : INT32_MIN;
  return true;
}

// Sets the whole transform from limits and App.ClientWidth and ClientHeight (drawing
// thread). Limits it cannot use never divide by zero: a non-finite MinX or MinY counts
// as 0, an empty or non-finite span (MaxX - MinX may overflow a double) shows a unit
// span around its minimum, and a magnification not above 0 or not finite counts as 1.
void ComputeTransform(const AxisLimits& limits);

// The drawing thread's arithmetic of its three view messages:
// UM_SCALE: takes the posted limits, then rewrites them as the scales are to show them
// (MaxX = MinX + VisibleSpanX, and the unit span where the limits were unusable).
void TakeScaleLimits(AxisLimits& limits);
// UM_SIZE: the client size in pels, then the transform anew from ViewLimits, which puts
// the view back at scroll position 0.
void TakeClientSize(std::int32_t width, std::int32_t height);
// UM_SCROLL to position p: fills forScales with the x and y limits now visible, moves
// XOrigin, and answers the horizontal shift of the pels (positive: to the right),
// saturated at the client width. DrawnScrollPos is the caller's to set once the strip
// is drawn.
std::int32_t TakeScrollPosition(std::int32_t position, AxisLimits& forScales);

// UM_FITY: new Min Y and Max Y into ViewLimits and the Y quantities, mended as
// ComputeTransform mends them; X, the magnification and the drawn scroll position stay.
// Fills forScales with the limits now visible.
void TakeFitY(float minY, float maxY, AxisLimits& forScales);

// Positions a page command moves for a magnification: the low 16 bits of 50 / MagX.
std::uint16_t PageStepFor(float magX);
// Where a line or page command moves the scroll position from pos; pos when the step
// would leave the range. Other commands leave pos too.
std::uint16_t StepScrollPosition(std::uint16_t command, std::uint16_t pos, std::uint16_t lineStep,
                                 std::uint16_t pageStep);

// Shows "Graph Diagnostic" with XOrigin, YOrigin, XFactor and YFactor (drawing thread).
void GraphDiagnostic();
