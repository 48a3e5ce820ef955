// Each file's part of ResetDisplayState (display/test_state.h), which alone calls them:
// the state stays private to its file, and one function puts all of it back.
#pragma once

#include "display/view_transform.h"

void ResetScrollWords(const ScrollWords& words);
void ResetScaleWindows();
void ResetLegend(bool shown);
void ResetReadout();
