// The screens of the display, for placing a frame where the user can reach it.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace pm {

// How much of a frame must lie on one screen, in each direction, for the frame to count
// as on it: enough to take hold of it with the mouse (all of it when it is smaller).
inline constexpr std::int32_t kMinFrameOnScreen = 48;

// Whether a frame's rectangle (screen coordinates, y upwards from the bottom of the
// primary screen) lies on one of the screens now: kMinFrameOnScreen pels of it in each
// direction, or its whole width and height when they are smaller. Main thread; false
// without a window system.
bool FrameLiesOnScreen(const RectL& rect);

}  // namespace pm
