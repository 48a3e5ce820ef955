// The rubber band of a zoom drag: an outline that the drawing thread draws over the
// picture. It keeps the pels beneath its four edges, so that lifting it puts back exactly
// what it covered. Everything that changes the client's pels lifts it first and lays it
// again after (drawing thread only); the scales are hidden around every change of it.
#pragma once

#include <optional>

#include "app/drawing_messages.h"
#include "platform/types.h"

// The band wanted from now on, or none: lifts the old one and lays the new one.
void MoveBand(const std::optional<BandCorners>& band);
// Puts back the pels beneath the band; it stays wanted.
void LiftBand();
// Keeps the pels beneath the wanted band and draws it over them.
void LayBand();
// Whether a band is on the client now.
bool BandLaid();
// No band, and its bitmaps forgotten with the layer they came from (tests).
void ResetBand();
