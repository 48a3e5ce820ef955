// The records of the program's resources as data: menus, accelerator tables, icons, dialog
// templates, the string table and the help tables, written as plain values of these records and
// handed to the layer once at start-up. Frames, dialogs, strings and help find them there by id;
// the layer never sees where they were written. Pure C++, no Qt.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/types.h"

namespace pm {

// A menu item. In a text "~" marks the mnemonic letter that follows it ("~~" is a tilde).
// An action-bar item holds its pull-down in items; an action-bar item with an empty
// pull-down is chosen like a pull-down item and issues its own id as a command.
struct MenuItem {
  MenuItem() = default;
  MenuItem(std::uint16_t id, std::string text, std::vector<MenuItem> items = {})
      : id(id), text(std::move(text)), items(std::move(items)) {}
  // A line between pull-down items.
  static MenuItem Separator() {
    MenuItem m;
    m.separator = true;
    return m;
  }

  std::uint16_t id = 0;  // the command of WM_COMMAND; a pull-down's id in WM_INITMENU
  std::string text;
  std::vector<MenuItem> items;
  bool separator = false;
};

struct MenuTemplate {
  std::uint32_t id = 0;
  std::vector<MenuItem> actionBar;
};

// Virtual keys: of the accelerator tables, and of WM_CHAR (message_numbers.h).
inline constexpr std::uint16_t VK_BACKSPACE = 0x05;
inline constexpr std::uint16_t VK_ESC = 0x0F;
inline constexpr std::uint16_t VK_PAGEUP = 0x11;
inline constexpr std::uint16_t VK_PAGEDOWN = 0x12;
inline constexpr std::uint16_t VK_END = 0x13;
inline constexpr std::uint16_t VK_HOME = 0x14;
inline constexpr std::uint16_t VK_LEFT = 0x15;
inline constexpr std::uint16_t VK_UP = 0x16;
inline constexpr std::uint16_t VK_RIGHT = 0x17;
inline constexpr std::uint16_t VK_DOWN = 0x18;
inline constexpr std::uint16_t VK_F1 = 0x20;
inline constexpr std::uint16_t VK_F2 = 0x21;
inline constexpr std::uint16_t VK_F3 = 0x22;
inline constexpr std::uint16_t VK_F4 = 0x23;
inline constexpr std::uint16_t VK_F5 = 0x24;
inline constexpr std::uint16_t VK_F6 = 0x25;
inline constexpr std::uint16_t VK_F7 = 0x26;
inline constexpr std::uint16_t VK_F8 = 0x27;
inline constexpr std::uint16_t VK_F9 = 0x28;
inline constexpr std::uint16_t VK_F10 = 0x29;
inline constexpr std::uint16_t VK_F11 = 0x2A;
inline constexpr std::uint16_t VK_F12 = 0x2B;

// A key of a frame's window that is posted to its client as WM_COMMAND with command.
struct Accelerator {
  std::uint16_t virtualKey = 0;
  std::uint16_t command = 0;
};

struct AccelTable {
  std::uint32_t id = 0;
  std::vector<Accelerator> keys;
};

// A frame's icon: the bytes of an image file that Qt reads (PNG, or XPM text).
struct IconResource {
  std::uint32_t id = 0;
  std::string image;
};

enum class ControlKind { StaticText, EntryField, CheckBox, PushButton };

// Styles of dialog controls.
inline constexpr std::uint32_t CTL_TABSTOP = 0x0001;  // Tab stops there
// Entry fields: the text scrolls sideways as it is typed (a single-line field always does
// here); a margin is drawn around the field.
inline constexpr std::uint32_t CTL_AUTOSCROLL = 0x0002;
inline constexpr std::uint32_t CTL_MARGIN = 0x0004;
// Push buttons: Enter presses the default one.
inline constexpr std::uint32_t CTL_DEFAULT = 0x0008;

// A control of a dialog template. Positions and sizes are in dialog units: a quarter of a
// character width across, an eighth of a character height up, both taken from the dialog
// font so that the texts fit; (x, y) is the control's lower-left corner in the
// dialog, y upwards. An entry field's margin lies around its rectangle. A check box toggles itself
// when clicked. An entry field takes at most textLimit typed characters; a text that the program
// sets is never cut.
struct DialogControl {
  DialogControl() = default;
  DialogControl(ControlKind kind, std::uint16_t id, std::string text, std::int16_t x,
                std::int16_t y, std::int16_t cx, std::int16_t cy, std::uint32_t style = 0,
                std::uint16_t textLimit = 32)
      : kind(kind),
        id(id),
        text(std::move(text)),
        x(x),
        y(y),
        cx(cx),
        cy(cy),
        style(style),
        textLimit(textLimit) {}

  ControlKind kind = ControlKind::StaticText;
  std::uint16_t id = 0;
  std::string text;  // a check box's or push button's may hold a "~" mnemonic
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t cx = 0;
  std::int16_t cy = 0;
  std::uint32_t style = 0;
  std::uint16_t textLimit = 32;
};

struct DialogTemplate {
  std::uint32_t id = 0;
  std::string title;
  std::uint16_t frameId = 0;  // the dialog window's own id
  std::int16_t x = 0;         // lower-left corner on the screen, dialog units
  std::int16_t y = 0;
  std::int16_t cx = 0;
  std::int16_t cy = 0;
  std::vector<DialogControl> controls;
};

struct StringResource {
  std::uint32_t id = 0;
  std::string text;
};

// Help tables: which help panel belongs to which window of the program and to which item of
// its menu. A help table entry names a frame window (by the resource id it was created
// with), the subtable of its items and the panel shown for anything not in the subtable
// (the extended-help panel).
struct HelpSubtableEntry {
  std::uint16_t id = 0;  // a window id or a menu item id
  std::uint16_t panel = 0;
};

struct HelpSubtable {
  std::uint32_t id = 0;
  std::vector<HelpSubtableEntry> entries;
};

struct HelpTableEntry {
  std::uint16_t windowId = 0;
  std::uint32_t subtableId = 0;
  std::uint16_t extendedPanel = 0;
};

struct HelpTable {
  std::uint32_t id = 0;
  std::vector<HelpTableEntry> entries;
};

struct Resources {
  std::vector<MenuTemplate> menus;
  std::vector<AccelTable> accelTables;
  std::vector<IconResource> icons;
  std::vector<DialogTemplate> dialogs;
  std::vector<StringResource> strings;
  std::vector<HelpTable> helpTables;
  std::vector<HelpSubtable> helpSubtables;
};

}  // namespace pm
