// The arithmetic of moving about the data: zooming around a point, panning, a rubber
// band's pels as limits, and the margin of a fitted Y range. Pure functions of a view
// and the client's size; the caller installs what they answer.
#pragma once

#include <cstdint>
#include <optional>

#include "app/app_state.h"
#include "platform/types.h"

// What the user sees: the limits in force and the scroll bar's position within them.
struct ViewState {
  AxisLimits limits;
  std::uint16_t scrollPos = 0;
};

// The X and Y ranges the client shows for a view: the window of (MaxX - MinX) / MagX
// that starts scrollPos fiftieths into the X range, and Min Y to Max Y.
struct VisibleRange {
  double minX = 0.0;
  double maxX = 0.0;
  float minY = 0.0f;
  float maxY = 0.0f;
};
VisibleRange VisibleOf(const ViewState& view);

// New limits at magnification 1 that show x0..x1 and y0..y1.
AxisLimits LimitsShowing(double x0, double x1, float y0, float y1);

// The factor one wheel notch zooms by.
inline constexpr double kZoomStep = 1.25;

// Zooms X by kZoomStep per notch (positive: in) around the x shown at pel column pelX of
// a client width pels wide; Y stays.
AxisLimits ZoomX(const ViewState& view, std::int32_t width, std::int32_t pelX,
                 std::int32_t notches);
// The same for Y around pel row pelY of a client height pels high; X stays.
AxisLimits ZoomY(const ViewState& view, std::int32_t height, std::int32_t pelY,
                 std::int32_t notches);
// Moves the X window by tenths of its width (positive: to larger X); Y stays.
AxisLimits PanX(const ViewState& view, std::int32_t tenths);
// Moves the X window so that it starts at first (or ends at last), keeping its width.
AxisLimits PanToStart(const ViewState& view, double first);
AxisLimits PanToEnd(const ViewState& view, double last);

// A band smaller than this many pels across zooms in the other direction only.
inline constexpr std::int32_t kBandMinPels = 4;

// The limits a rubber band from pel a to pel b asks for, in a client of width by height
// pels: the x and y at its edges. A band under kBandMinPels high keeps Y, one under
// kBandMinPels wide keeps X; none when it is small both ways (a click).
std::optional<AxisLimits> BandLimits(const ViewState& view, std::int32_t width, std::int32_t height,
                                     pm::PointL a, pm::PointL b);

// Min Y and Max Y for values from lo to hi: 2 % of the span beyond each end, so that a
// trace at its extreme stays inside the client. A flat trace gets 2 % of its value beyond
// each end (1 around 0).
struct YRange {
  float minY = 0.0f;
  float maxY = 0.0f;
};
YRange FitMargin(float lo, float hi);
