// Help: a help instance shows the panels of a help library, by id, in a help window (a Qt
// text browser) titled with the instance's help window title.
//
// The help library is a UTF-8 text file of panels. A line
//     :panel 20815 Instructions
// begins a panel: its id (1 to 65535), then its title, shown as the panel's heading. The
// lines up to the next ":panel" line are its body: HTML (the subset a Qt text browser
// shows) when it holds a "<", else plain text in which blank lines separate paragraphs.
// Before the first ":panel" line, blank lines and lines beginning with "#" are allowed;
// each panel id appears once. A library that cannot be read, that holds no panel or that
// breaks these rules makes CreateHelpInstance fail.
//
// Help for an item: associated with a frame, the instance answers F1 over a highlighted menu
// item (controls.h) with the panel that the help subtable of the frame's help table entry
// gives for the item's id, or the entry's extended-help panel for an item without one. Main
// thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/error_codes.h"
#include "platform/message_numbers.h"
#include "platform/types.h"

namespace pm {

struct HelpInit {
  // The help table among the registered resources: 0xFFFF in the high 16 bits, the table's
  // id in the low 16 bits.
  std::uint32_t helpTable = 0;
  std::string helpWindowTitle;
  // A file name is looked for in the directory of the program's executable; a name with a
  // "/" in it is taken as the path of the file.
  std::string helpLibraryName;
  std::uint32_t returnCode = 0;  // out: 0, or the HMERR_ code of the failure
};

// WinCreateHelpInstance: reads the library and answers the instance (a window that takes
// HM_DISPLAY_HELP), null with returnCode set when it cannot be made. On the main thread.
Hwnd CreateHelpInstance(Hab hab, HelpInit* init);
// WinAssociateHelpInstance: the instance answers help for the frame's items from now on
// (help null: the frame has none again).
bool AssociateHelpInstance(Hwnd help, Hwnd frame);
// WinDestroyHelpInstance: the instance and its help window go.
bool DestroyHelpInstance(Hwnd help);

}  // namespace pm
