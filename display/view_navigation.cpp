/*
 * Derives new axis limits from a view for zooming, panning and band selection. These functions
 * reduce the view to its visible range through VisibleOf, adjust that range and rebuild limits
 * through LimitsShowing. Magnification comes out as 1 because the old zoom and scroll are already
 * folded into the ends. FitMargin stands apart and needs only two values.
 */
#include "display/view_navigation.h"

#include <algorithm>
#include <cmath>

namespace {

// A zero, negative or non-finite magnification counts as 1, which keeps the division in VisibleOf
// defined.
double UsableMag(float mag) {
  return std::isfinite(mag) && mag > 0.0f ? double{mag} : 1.0;
}

// a + t (b - a), t of the way from a to b.
double Along(double a, double b, double t) {
  return a + t * (b - a);
}

}  // namespace

VisibleRange VisibleOf(const ViewState& view) {
  const AxisLimits& l = view.limits;
  const double range = l.MaxX - l.MinX;
  // With limits 0 to 100, MagX 2 and scrollPos 10, the window starts at 20 and ends at 70.
  const double minX = l.MinX + view.scrollPos * (range / 50.0);
  return {minX, minX + range / UsableMag(l.MagX), l.MinY, l.MaxY};
}

AxisLimits LimitsShowing(double x0, double x1, float y0, float y1) {
  AxisLimits limits;
  limits.MinX = x0;
  limits.MaxX = x1;
  limits.MinY = y0;
  limits.MaxY = y1;
  limits.MagX = 1.0f;
  limits.MagY = 1.0f;
  return limits;
}

AxisLimits ZoomX(const ViewState& view, std::int32_t width, std::int32_t pelX,
                 std::int32_t notches) {
  const VisibleRange v = VisibleOf(view);
  const double at = width > 0 ? Along(v.minX, v.maxX, double(pelX) / width) : v.minX;
  // With 0 to 100 shown and the point at 25, one notch gives scale 0.8 and ends 5 and 85, so 25
  // stays a quarter of the way across.
  const double scale = std::pow(kZoomStep, -notches);
  return LimitsShowing(at - (at - v.minX) * scale, at + (v.maxX - at) * scale, v.minY, v.maxY);
}

AxisLimits ZoomY(const ViewState& view, std::int32_t height, std::int32_t pelY,
                 std::int32_t notches) {
  const VisibleRange v = VisibleOf(view);
  // Pel row 0 maps to Min Y; without a height, Min Y itself is the fixed point.
  const double at = height > 0 ? Along(v.minY, v.maxY, double(pelY) / height) : v.minY;
  const double scale = std::pow(kZoomStep, -notches);
  return LimitsShowing(v.minX, v.maxX, static_cast<float>(at - (at - v.minY) * scale),
                       static_cast<float>(at + (v.maxY - at) * scale));
}

AxisLimits PanX(const ViewState& view, std::int32_t tenths) {
  const VisibleRange v = VisibleOf(view);
  const double shift = (v.maxX - v.minX) * tenths / 10.0;
  return LimitsShowing(v.minX + shift, v.maxX + shift, v.minY, v.maxY);
}

AxisLimits PanToStart(const ViewState& view, double first) {
  const VisibleRange v = VisibleOf(view);
  return LimitsShowing(first, first + (v.maxX - v.minX), v.minY, v.maxY);
}

AxisLimits PanToEnd(const ViewState& view, double last) {
  const VisibleRange v = VisibleOf(view);
  return LimitsShowing(last - (v.maxX - v.minX), last, v.minY, v.maxY);
}

std::optional<AxisLimits> BandLimits(const ViewState& view, std::int32_t width, std::int32_t height,
                                     pm::PointL a, pm::PointL b) {
  const bool zoomX = std::abs(a.x - b.x) >= kBandMinPels && width > 0;
  const bool zoomY = std::abs(a.y - b.y) >= kBandMinPels && height > 0;
  if (!zoomX && !zoomY) return std::nullopt;
  const VisibleRange v = VisibleOf(view);
  AxisLimits limits = LimitsShowing(v.minX, v.maxX, v.minY, v.maxY);
  if (zoomX) {
    // Ordering the two pels makes the drag direction irrelevant.
    limits.MinX = Along(v.minX, v.maxX, double(std::min(a.x, b.x)) / width);
    limits.MaxX = Along(v.minX, v.maxX, double(std::max(a.x, b.x)) / width);
  }
  if (zoomY) {
    limits.MinY = static_cast<float>(Along(v.minY, v.maxY, double(std::min(a.y, b.y)) / height));
    limits.MaxY = static_cast<float>(Along(v.minY, v.maxY, double(std::max(a.y, b.y)) / height));
  }
  return limits;
}

YRange FitMargin(float lo, float hi) {
  // Subtracting in double keeps the span of two huge floats of opposite sign from overflowing.
  double span = double{hi} - double{lo};
  if (span <= 0.0) span = lo != 0.0f ? std::abs(double{lo}) : 50.0;
  const double margin = span * 0.02;
  return {static_cast<float>(lo - margin), static_cast<float>(hi + margin)};
}
