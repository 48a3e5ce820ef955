// The scroll bar's half of the view transform: installing new limits and moving the view
// with the frame's scroll bar, through the window system.
#pragma once

#include <cstdint>
#include <memory>

#include "app/app_state.h"
#include "display/view_transform.h"
#include "platform/types.h"

// Installs new view limits from the main or the file worker thread: the scroll bar
// back to 0, the page step for the magnification, and UM_SCALE to the drawing
// thread, which then owns the record. A record that cannot be posted is freed here.
// Answers the post's result.
std::uint32_t SetAxisLimits(std::unique_ptr<AxisLimits> limits);
// The limits SetAxisLimits installed last, with the Y of a SetYLimits since (any thread).
AxisLimits LimitsInForce();
// Fit Y: new Min Y and Max Y for the limits in force, keeping MagX and the scroll
// position, through UM_FITY to the drawing thread. Answers the post's result.
std::uint32_t SetYLimits(float minY, float maxY);
// A WM_HSCROLL's mp2 on the main thread (the client has already taken the last of the
// waiting ones): moves the scroll position, sets the thumb and posts UM_SCROLL. A
// thumb release also swallows the slider messages behind it. 0 when nothing is posted.
std::uint32_t DoHScroll(pm::MParam mp2);
// The scroll bar's words as they are now, each read on its own (any thread).
ScrollWords QueryScrollWords();
