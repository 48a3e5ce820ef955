// Help: a help instance over the help library "DUDOZE.HLP", associated with the frame, so
// that F1 over a highlighted menu item shows that item's panel; and the panels that the
// program asks for itself by id. Main thread only.
#pragma once

#include "app/report.h"

// Start-up, once the frame and the client exist: loads the help window's title and the
// library's name from the string table, makes the instance and associates it with the
// frame. A step that fails says so under "Help Init", and help stays off for the run.
void InitHelp();

// Whether InitHelp succeeded: then HelpInstance() (app/report.h) is the instance it made,
// and ShowHelpPanel shows its panels.
bool HelpEnabled();
