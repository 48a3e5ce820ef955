// Help: a help instance over the help library "DUDOZE.HLP", associated with the frame, so
// that F1 over a highlighted menu item shows that item's panel; and the panels that the
// program asks for itself by id. Main thread only.
#pragma once

#include <cstdint>

#include "platform/types.h"

// Start-up, once the frame and the client exist: loads the help window's title and the
// library's name from the string table, makes the instance and associates it with the
// frame. A step that fails says so under "Help Init", and help stays off for the run.
void InitHelp();

// Shows panel, when help is on; "Help Panel Display" when the library has no such panel.
void ShowHelpPanel(std::uint16_t panel);

// Whether InitHelp succeeded, and the instance it made (null before).
bool HelpEnabled();
pm::Hwnd HelpInstance();
