#include "display/view_transform.h"

#include <charconv>
#include <cmath>

#include "app/message.h"

namespace {

ViewTransform View;  // drawing thread only

// One axis of the limits as the transform can use it: a finite base and a nonzero
// finite span, in the axis's own type. `adjusted` says that the limits had to be mended.
template <class Value>
struct UsableAxis {
  Value base;
  double span;
  bool adjusted;
};

template <class Value>
UsableAxis<Value> Usable(Value min, Value max) {
  const bool minOk = std::isfinite(min);
  const Value base = minOk ? min : Value{0};
  const double span = double{max} - double{base};
  if (std::isfinite(span) && span != 0) return {base, span, !minOk};
  return {static_cast<Value>(double{base} - 0.5), 1.0, true};
}

double UsableMagnification(float mag) {
  return std::isfinite(mag) && mag > 0.0f ? double{mag} : 1.0;
}

}  // namespace

void ComputeTransform(const AxisLimits& limits) {
  const double width = App.ClientWidth;
  const double height = App.ClientHeight;
  const UsableAxis<double> x = Usable(limits.MinX, limits.MaxX);
  const UsableAxis<float> y = Usable(limits.MinY, limits.MaxY);
  const double magX = UsableMagnification(limits.MagX);
  const double magY = UsableMagnification(limits.MagY);
  View.ScrollBaseX = x.base;
  View.ScrollBaseY = y.base;
  View.XFactor = width * magX / x.span;
  View.YFactor = static_cast<float>(height * magY / y.span);
  View.VisibleSpanX = x.span / magX;
  View.SpanY = static_cast<float>(y.span);
  View.StepPixels = static_cast<float>(width * magX / SCROLL_RANGE);
  View.StepUnits = x.span / SCROLL_RANGE;
  View.XOrigin = x.base;
  View.YOrigin = y.base;
  View.ViewLimits = limits;
  View.DrawnScrollPos = 0;
}

const ViewTransform& CurrentView() {
  return View;
}

void SetView(const ViewTransform& view) {
  View = view;
}

void SetDrawnScrollPos(std::int32_t position) {
  View.DrawnScrollPos = position;
}

void TakeScaleLimits(AxisLimits& limits) {
  ComputeTransform(limits);
  const UsableAxis<float> y = Usable(limits.MinY, limits.MaxY);
  if (y.adjusted) {
    limits.MinY = View.ScrollBaseY;
    limits.MaxY = static_cast<float>(double{View.ScrollBaseY} + double{View.SpanY});
  }
  limits.MinX = View.ScrollBaseX;  // the same value unless the limits were mended
  limits.MaxX = limits.MinX + View.VisibleSpanX;
}

void TakeClientSize(std::int32_t width, std::int32_t height) {
  App.ClientWidth = width;
  App.ClientHeight = height;
  ComputeTransform(View.ViewLimits);
}

std::int32_t TakeScrollPosition(std::int32_t position, AxisLimits& forScales) {
  const std::int32_t d = View.DrawnScrollPos - position;
  // A shift beyond the width moves every pel out: the whole client is uncovered.
  const double shift = std::trunc(d * double{View.StepPixels});
  const double width = App.ClientWidth;
  const std::int32_t dx = d == 0 || std::isnan(shift) ? 0
                          : shift > width             ? App.ClientWidth
                          : shift < -width            ? -App.ClientWidth
                                                      : static_cast<std::int32_t>(shift);
  forScales.MinX = position * View.StepUnits + View.ScrollBaseX;
  forScales.MaxX = forScales.MinX + View.VisibleSpanX;
  forScales.MinY = View.ScrollBaseY;
  forScales.MaxY = static_cast<float>(double{View.ScrollBaseY} + double{View.SpanY});
  View.XOrigin -= d * View.StepUnits;
  return dx;
}

void TakeFitY(float minY, float maxY, AxisLimits& forScales) {
  View.ViewLimits.MinY = minY;
  View.ViewLimits.MaxY = maxY;
  const UsableAxis<float> y = Usable(minY, maxY);
  const double magY = UsableMagnification(View.ViewLimits.MagY);
  View.ScrollBaseY = y.base;
  View.YOrigin = y.base;
  View.YFactor = static_cast<float>(App.ClientHeight * magY / y.span);
  View.SpanY = static_cast<float>(y.span);
  forScales = View.ViewLimits;
  forScales.MinX = View.DrawnScrollPos * View.StepUnits + View.ScrollBaseX;
  forScales.MaxX = forScales.MinX + View.VisibleSpanX;
  forScales.MinY = View.ScrollBaseY;
  forScales.MaxY = static_cast<float>(double{View.ScrollBaseY} + double{View.SpanY});
}

std::uint16_t PageStepFor(float magX) {
  // fmod is exact, so the low 16 bits survive quotients far beyond any integer type.
  const double steps = std::trunc(SCROLL_RANGE / UsableMagnification(magX));
  return static_cast<std::uint16_t>(std::fmod(steps, 65536.0));
}

std::uint16_t StepScrollPosition(std::uint16_t command, std::uint16_t pos, std::uint16_t lineStep,
                                 std::uint16_t pageStep) {
  // Right: signed comparisons, so a step beyond the range never moves; left: unsigned.
  const int range = SCROLL_RANGE;
  switch (command) {
    case pm::SB_LINELEFT:
      return pos >= lineStep ? static_cast<std::uint16_t>(pos - lineStep) : pos;
    case pm::SB_LINERIGHT:
      return range - lineStep > pos ? static_cast<std::uint16_t>(pos + lineStep) : pos;
    case pm::SB_PAGELEFT:
      return pos >= pageStep ? static_cast<std::uint16_t>(pos - pageStep) : pos;
    case pm::SB_PAGERIGHT:
      return range - pageStep > pos ? static_cast<std::uint16_t>(pos + pageStep) : pos;
    default:
      return pos;
  }
}

void GraphDiagnostic() {
  // "%f" of each, without the process locale (Qt sets it from the environment). A double
  // has at most 309 digits before the point.
  char text[4 * 320];
  char* end = text;
  for (const double v : {View.XOrigin, double{View.YOrigin}, View.XFactor, double{View.YFactor}}) {
    if (end != text) *end++ = ' ';
    end = std::to_chars(end, text + sizeof text - 1, v, std::chars_format::fixed, 6).ptr;
  }
  *end = '\0';
  ShowMessage("Graph Diagnostic", text);
}
