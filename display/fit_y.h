// The smallest and largest values of the plotted columns where X lies within a range:
// what Fit Y shows. Reads the store as the drawing thread does, while the file worker may
// append; frees must not run meanwhile (they run on the main thread, as this does).
#pragma once

#include <optional>

#include "store/plot_manager.h"

struct YExtent {
  float lo = 0.0f;
  float hi = 0.0f;
};

// Over columns 1 to 12 whose flags are set, the finite values of the rows whose X lies in
// x0..x1 (either order). A block whose X all lies inside gives its bounds without a read
// of its values, one whose X all lies outside is passed over, and only the others are
// read: where X ascends or descends that is at most two blocks a column. None when no
// such value exists.
std::optional<YExtent> VisibleYExtent(const PlotManager& plot, double x0, double x1);
