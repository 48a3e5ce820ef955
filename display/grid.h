// Options > Grid: dotted lines at round values under the traces. This version keeps
// only the setting, the interface the command calls.
#pragma once

void SetGridShown(bool shown);
bool GridShown();
