// The messages queued to the main thread for the client window, packed and unpacked
// here and nowhere else. They carry no window: the main loop hands them to the client.
#pragma once

#include <cstdint>

#include "platform/types.h"

// UM_READY: the drawing thread runs.
bool PostReady();

// UM_PICKUP: button 1 went down on the scale of this id.
bool PostPickUp(std::uint16_t scaleId);
std::uint16_t PickedScaleOf(pm::MParam mp1);
