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

#include "platform/types.h"

namespace pm {

// HM_DISPLAY_HELP: mp1 low the panel id, mp2 HM_RESOURCEID; answers 0 when the panel is
// shown, HMERR_NO_PANEL when the library has no such panel.
inline constexpr Msg HM_DISPLAY_HELP = 0x0222;
inline constexpr MParam HM_RESOURCEID = 0;

// Why a help instance could not be made, or a panel not shown.
inline constexpr std::uint32_t HMERR_NO_LIBRARY = 0x1001;     // the file cannot be read
inline constexpr std::uint32_t HMERR_BAD_LIBRARY = 0x1002;    // it breaks the format
inline constexpr std::uint32_t HMERR_NO_HELP_TABLE = 0x1003;  // no such help table
inline constexpr std::uint32_t HMERR_NO_WINDOW_SYSTEM = 0x1004;
inline constexpr std::uint32_t HMERR_NO_PANEL = 0x1005;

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
