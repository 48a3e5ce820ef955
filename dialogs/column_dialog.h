// Options > Columns: which of the columns 1 to 12 are drawn as traces against column 0.
#pragma once

#include <cstdint>

#include "platform/types.h"

// Loads dialog id owned by owner, clears the X column's enable flag, shows flags 1 to 12 of
// App.pPlot in check boxes 6002 to 6013 (each named by its column's name where it has one,
// cut to the box with the whole name in its tooltip, else by its number) and runs it; whichever
// push button ends it, the boxes' states become flags 1 to 12. 1 when the dialog was shown, 0 when
// it could not be loaded (no flag changed).
int ColumnDialog(pm::Hwnd owner, std::uint32_t id);
