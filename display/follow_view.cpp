#include "display/follow_view.h"

#include <algorithm>
#include <cmath>

namespace {

// The view is the whole data as a read or Home shows it.
bool ShowsWhole(const ViewState& now, const AxisLimits& whole) {
  const AxisLimits& l = now.limits;
  return now.scrollPos == 0 && l.MagX == 1.0f && l.MinX == whole.MinX && l.MaxX == whole.MaxX &&
         l.MinY == whole.MinY && l.MaxY == whole.MaxY;
}

// The last of the data lies within the visible X range: its right edge shows it. The
// visible range is computed from the limits, so its ends may miss the exact X by a few
// units in the last place.
bool ShowsLastRow(const ViewState& now, double lastX) {
  const VisibleRange v = VisibleOf(now);
  const double slack = 1e-9 * std::max(std::fabs(v.maxX - v.minX), std::fabs(lastX));
  return v.minX - slack <= lastX && lastX <= v.maxX + slack;
}

}  // namespace

ViewAfterAppend FollowAppend(const ViewState& now, const AxisLimits& before,
                             const AxisLimits& after) {
  ViewAfterAppend result{AppendedView::Keep, now};
  if (ShowsWhole(now, before)) {
    if (after.MinX == before.MinX && after.MaxX == before.MaxX && after.MinY == before.MinY &&
        after.MaxY == before.MaxY)
      return result;  // the new rows lie within the data's extent
    result.change = AppendedView::Grow;
    result.view.limits = after;
    result.view.limits.MagX = 1.0f;
    result.view.limits.MagY = 1.0f;
    result.view.scrollPos = 0;
    return result;
  }
  const double shift = after.MaxX - before.MaxX;
  if (!(shift > 0.0) || !std::isfinite(shift) || !ShowsLastRow(now, before.MaxX)) return result;
  result.change = AppendedView::Move;
  result.view.limits.MinX += shift;
  result.view.limits.MaxX += shift;
  return result;
}
