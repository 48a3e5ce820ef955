// The value readout under the pointer. This version shows nothing: it is the interface
// the client calls, so that the window procedure is complete before the readout is.
#pragma once

#include "platform/types.h"

// The pointer is over the client at this pel.
void ReadoutPointerAt(pm::PointL at);
// The pointer has left the client.
void ReadoutPointerLeft();
// Puts the readout's text on the clipboard; false when no readout is shown.
bool CopyReadoutText();
// While suspended (a scale picked up, a band drawn) no readout is shown.
void SuspendReadout(bool suspended);
