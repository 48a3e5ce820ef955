// How the view answers rows appended to the data while a file is followed. The user's
// view stays as it is (its limits, Mag X, scroll position and the views remembered for
// Backspace), with two exceptions: a view of the whole data grows with the data, and a
// view whose right edge showed the last of the data moves along with it, keeping its
// width, magnification and scroll position. Pure: the caller installs what it answers.
#pragma once

#include "app/app_state.h"
#include "display/view_navigation.h"

enum class AppendedView {
  Keep,  // the view stays; only the new rows are to be drawn
  Grow,  // the whole data again, at magnification 1 and scroll position 0
  Move   // the same window, moved along X
};

struct ViewAfterAppend {
  AppendedView change = AppendedView::Keep;
  ViewState view;  // the view to show: the one given for Keep
};

// now: the view shown. before: the data's whole view (PlotManager::WholeView) as it was
// when the view was last brought up to date; after: the same with the new rows.
ViewAfterAppend FollowAppend(const ViewState& now, const AxisLimits& before,
                             const AxisLimits& after);
