// The messages a scale window receives, packed and unpacked here and nowhere else.
// Every one of them reaches the scale on the main thread, which owns it.
#pragma once

#include "app/app_state.h"
#include "platform/types.h"

// UM_SCALE: the limits the scale is to show, lent for the length of the send; the
// scale copies them. True when the scale took them.
bool SendScaleTo(pm::Hwnd scale, const AxisLimits& limits);
// The lent record of a UM_SCALE, or null when none came with it.
const AxisLimits* LentScaleOf(pm::MParam mp1);

// UM_DROP: where the picked-up scale goes, in client pels (16 bits each, signed).
bool SendDropTo(pm::Hwnd scale, pm::PointL at);
pm::PointL DropPointOf(pm::MParam mp1);

// UM_SIZE: the scale sizes itself along its parent again; nothing is carried.
bool PostSizeTo(pm::Hwnd scale);
