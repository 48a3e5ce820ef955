// Options > Axis: the view's limits and horizontal magnification, typed by the user.
#pragma once

#include <cstdint>

#include "app/app_state.h"
#include "platform/types.h"

// Loads dialog id owned by owner, shows MinX and MaxX of limits so that each reads back as
// the same double ("%9.3f" where it does), MinY and MaxY with "%9.3f" and "1.0" for Mag X,
// and runs it. Whichever button ends it, the five fields are read back into limits, X as
// double; a field that holds no number keeps its value and says so under "Scales Dialog".
// The values are not tested against each other. 1 when the dialog was shown, 0 when it
// could not be loaded (limits unchanged).
int AxisDialog(pm::Hwnd owner, std::uint32_t id, AxisLimits& limits);
