/*
 * Builds the program's resources in code: the menu, accelerators, icon, dialog templates, strings
 * and help tables. Small helpers turn short argument lists into menu items and dialog controls,
 * the template functions assemble these, and MakeResources gathers the results into one
 * pm::Resources. ProgramResources hands that object out and builds it on the first call. The
 * entries refer to each other by number only, through the ids in ids.h, so an id changed in one
 * table must be changed wherever another table or the program's code uses it.
 */
#include "resources/resources.h"

#include <iterator>

#include "resources/ids.h"

namespace {

#include "resources/tracely.xpm"

using pm::ControlKind;
using pm::DialogControl;
using pm::MenuItem;

MenuItem Item(std::uint16_t id, const char* text) {
  return MenuItem(id, text);
}
MenuItem Separator() {
  return MenuItem::Separator();
}
// Takes the list by value and moves it into the item, so a whole pull-down can be written as a
// nested braced list.
MenuItem PullDown(std::uint16_t id, const char* text, std::vector<MenuItem> items) {
  return MenuItem(id, text, std::move(items));
}

DialogControl Static(std::uint16_t id, const char* text, std::int16_t x, std::int16_t y,
                     std::int16_t cx, std::int16_t cy) {
  return DialogControl(ControlKind::StaticText, id, text, x, y, cx, cy);
}
// Every entry field gets the same three flags, so the Tab key can reach each one without the
// caller asking for it.
DialogControl Entry(std::uint16_t id, const char* text, std::int16_t x, std::int16_t y,
                    std::int16_t cx, std::int16_t cy) {
  return DialogControl(ControlKind::EntryField, id, text, x, y, cx, cy,
                       pm::CTL_AUTOSCROLL | pm::CTL_MARGIN | pm::CTL_TABSTOP);
}
// Not a tab stop unless the caller asks: the Binary Format boxes leave tabStop out, while the
// column boxes pass true.
DialogControl Check(std::uint16_t id, const char* text, std::int16_t x, std::int16_t y,
                    std::int16_t cx, std::int16_t cy, bool tabStop = false) {
  return DialogControl(ControlKind::CheckBox, id, text, x, y, cx, cy,
                       tabStop ? pm::CTL_TABSTOP : 0);
}
// Push buttons are always tab stops; isDefault adds CTL_DEFAULT, which each dialog here gives to
// its OK button alone.
DialogControl Button(std::uint16_t id, const char* text, std::int16_t x, std::int16_t y,
                     std::int16_t cx, std::int16_t cy, bool isDefault = false) {
  return DialogControl(ControlKind::PushButton, id, text, x, y, cx, cy,
                       pm::CTL_TABSTOP | (isDefault ? pm::CTL_DEFAULT : 0));
}

// A tilde marks the next character as the item's mnemonic, so letters must stay distinct within
// one pull-down. Files already uses N, S, C, O, I, Q, R, P, B and L, which is why "Save
// pi~cture..." and "Fo~llow" mark a letter inside the word.
pm::MenuTemplate MainMenu() {
  return {ID_MAINWND,
          {
              PullDown(IDM_FILES, "~Files",
                       {Item(IDM_NEW, "~New..."), Item(IDM_SAVEAS, "~Saveas..."),
                        Item(IDM_SAVE_PICTURE, "Save pi~cture..."), Item(IDM_OPEN, "~Open..."),
                        Item(IDM_IMPORT, "~Import data file..."), Item(IDM_QUIT, "~Quit"),
                        Item(IDM_READ, "~Read"), Item(IDM_PRINT, "~Print"),
                        Item(IDM_BINARY, "~Binary"), Item(IDM_FOLLOW, "Fo~llow")}),
              PullDown(IDM_OPTIONS, "~Options",
                       {Item(IDM_HEADINGS, "~Headings"), Item(IDM_AXIS, "~Axis"),
                        Item(IDM_COLUMNS, "~Columns"), Separator(), Item(IDM_FIT_Y, "~Fit Y"),
                        Item(IDM_AUTO_FIT_Y, "A~uto fit Y"), Item(IDM_WHOLE_DATA, "~Whole data"),
                        Item(IDM_GRID, "~Grid")}),
              PullDown(IDM_HELP, "~Help",
                       {Item(IDM_INSTRUCTIONS, "~Instructions"), Separator(),
                        Item(IDM_PRODUCT_INFO, "~Product Information")}),
              PullDown(IDM_SERVICES, "~Services",
                       {Item(IDM_CUT, "Cu~t"), Item(IDM_COPY, "~Copy"), Item(IDM_PASTE, "~Paste")}),
              PullDown(IDM_REPAINT, "RePaint", {}),
          }};
}

// Positions count upwards from the dialog's lower edge: the buttons at y 4 form the bottom row and
// the fields at y 60 the top one. Labels carry bare numbers because ids.h names only the items
// that code addresses.
pm::DialogTemplate AxisDialogTemplate() {
  return {DLG_AXIS,
          "Dialog Title",
          8000,
          80,
          12,
          190,
          77,
          {
              Entry(DID_MIN_X, "0.0", 9, 60, 32, 8),
              Static(8020, "Min X", 55, 62, 40, 8),
              Entry(DID_MAX_X, "1.0", 9, 40, 32, 8),
              Static(8021, "Max X", 53, 42, 42, 8),
              Entry(DID_MAG_X, "1.0", 9, 25, 32, 8),
              Static(8022, "Mag X", 55, 26, 20, 8),
              Entry(DID_MIN_Y, "0.0", 100, 60, 32, 8),
              Static(8023, "Min Y", 148, 61, 33, 8),
              Entry(DID_MAX_Y, "1.0", 100, 40, 32, 8),
              Static(8033, "Max Y", 148, 40, 32, 8),
              Button(DID_OK_BUTTON, "OK", 27, 4, 40, 14, true),
              Button(DID_CANCEL_BUTTON, "Cancel", 103, 4, 40, 14),
          }};
}

// The four data formats are plain check boxes, and nothing in the template ties them together or
// makes them exclusive. Only the column count and the three buttons are tab stops.
pm::DialogTemplate BinaryDialogTemplate() {
  return {DLG_BINARY,
          "Binary Format Dialog",
          299,
          81,
          80,
          150,
          85,
          {
              Check(DID_APPEND, "Append to Existing", 0, 74, 118, 10),
              Check(DID_INCREMENT_COL1, "Increment Col 1", 0, 64, 90, 10),
              Entry(DID_COLUMN_COUNT, "1", 28, 52, 26, 7),
              Static(5639, "Number Columns", 64, 52, 86, 8),
              Static(5640, "Assumed Data Format", 24, 40, 103, 8),
              Check(DID_FLOAT, "float", 91, 31, 40, 10),
              Check(DID_DOUBLE, "double", 2, 30, 40, 10),
              Check(DID_INTEGER, "Integer", 91, 22, 40, 10),
              Check(DID_UBYTE, "unsigned byte", 1, 21, 83, 10),
              Button(DID_OK_BUTTON, "OK", 4, 1, 40, 14, true),
              Button(DID_CANCEL_BUTTON, "Cancel", 57, 1, 40, 14),
              Button(DID_BINARY_HELP, "Help", 105, 1, 40, 14),
          }};
}

pm::DialogTemplate ColumnDialogTemplate() {
  // The last two numbers before the empty control list are the width and height. The heading fills
  // them exactly: 6 + 124 = 130 across and 65 + 8 = 73 up, so a longer heading needs a wider
  // dialog.
  pm::DialogTemplate dialog{DLG_COLUMNS, "Tracely Column Selection", 256, 83, 24, 130, 73, {}};
  dialog.controls.push_back(Static(5638, "Check Columns to be Plotted", 6, 65, 124, 8));
  // Listed in column order, four boxes down each of three stacks, because the loop derives the
  // control id from the position in this table.
  static constexpr struct {
    const char* text;
    std::int16_t x, y;
  } kBoxes[12] = {{" 1", 6, 56},  {" 2", 6, 46},  {" 3", 6, 36},  {" 4", 6, 26},
                  {" 5", 48, 57}, {" 6", 48, 47}, {" 7", 48, 37}, {" 8", 48, 27},
                  {" 9", 87, 56}, {"10", 87, 46}, {"11", 87, 36}, {"12", 87, 26}};
  // k is the column number, so the table index is k - 1. The ids run from 6002 for k = 1 to 6013
  // for k = 12, directly below DID_COLUMNS_HELP (6014); a thirteenth box would collide with the
  // Help button.
  for (int k = 1; k <= 12; ++k) {
    const auto& box = kBoxes[k - 1];
    dialog.controls.push_back(Check(static_cast<std::uint16_t>(DID_COLUMN_BASE + k), box.text,
                                    box.x, box.y, 40, 10, true));
  }
  dialog.controls.push_back(Button(DID_OK_BUTTON, "OK", 5, 5, 32, 14, true));
  dialog.controls.push_back(Button(DID_CANCEL_BUTTON, "Cancel", 47, 5, 32, 14));
  dialog.controls.push_back(Button(DID_COLUMNS_HELP, "Help", 87, 5, 33, 14));
  return dialog;
}

// Carried with the others; nothing loads it.
pm::DialogTemplate ScaleDialogTemplate() {
  return {DLG_SCALE,
          "Scale Window",
          DLG_SCALE,
          100,
          100,
          120,
          40,
          {
              Button(DID_OK_BUTTON, "OK", 10, 8, 40, 14, true),
              Button(DID_CANCEL_BUTTON, "Cancel", 70, 8, 40, 14),
          }};
}

pm::Resources MakeResources() {
  pm::Resources r;
  r.menus.push_back(MainMenu());
  // The menu, these accelerators and the icon share ID_MAINWND, so a frame finds all three through
  // its single resource id. Each entry pairs a key with the menu command it issues.
  r.accelTables.push_back({ID_MAINWND, {{pm::VK_F1, IDM_INSTRUCTIONS}, {pm::VK_F3, IDM_QUIT}}});
  r.icons.push_back({ID_MAINWND, IconXpm()});
  r.dialogs = {ColumnDialogTemplate(), BinaryDialogTemplate(), AxisDialogTemplate(),
               ScaleDialogTemplate()};
  // IDS_HELP_LIBRARY holds a file name; the others are window titles.
  r.strings = {
      {IDS_OPEN_TITLE, "Tracely Open File"},     {IDS_SAVE_TITLE, "Tracely Save File"},
      {IDS_IMPORT_TITLE, "Tracely Import FIle"}, {IDS_PICTURE_TITLE, "Tracely Save Picture"},
      {IDS_HELP_LIBRARY, "DUDOZE.HLP"},          {IDS_HELP_TITLE, "Tracely Help"}};
  // Ties the main window to its subtable and its extended-help panel. HELP_SUBTABLE must equal the
  // id of the subtable pushed next, or the link leads nowhere.
  r.helpTables.push_back({HELP_TABLE, {{ID_MAINWND, HELP_SUBTABLE, PANEL_INSTRUCTIONS}}});
  // Each pair maps a menu id to a help panel number. Several ids may share a panel, as 275 and
  // IDM_NEW do with 20803. The bare menu ids, such as 265 and 268, have no constant in ids.h.
  r.helpSubtables.push_back({HELP_SUBTABLE,
                             {{IDM_FILES, 20801},
                              {275, 20803},
                              {IDM_OPTIONS, 20802},
                              {IDM_NEW, 20803},
                              {IDM_PRINT, 20804},
                              {IDM_HEADINGS, 20805},
                              {268, 20810},
                              {IDM_COLUMNS, 20806},
                              {265, 20820},
                              {IDM_HELP, 64022},
                              {277, 64026},
                              {279, 64024},
                              {280, 64023},
                              {IDM_PRODUCT_INFO, 64096},
                              {IDM_FIT_Y, PANEL_FIT_Y},
                              {IDM_AUTO_FIT_Y, PANEL_AUTO_FIT_Y},
                              {IDM_WHOLE_DATA, PANEL_WHOLE_DATA},
                              {IDM_GRID, PANEL_GRID},
                              {IDM_SAVE_PICTURE, PANEL_SAVE_PICTURE},
                              {IDM_FOLLOW, PANEL_FOLLOW}}});
  return r;
}

}  // namespace

std::string IconXpm() {
  // Qt reads XPM as the text of the file; the lines are kept as the array the file defines.
  std::string text = "/* XPM */\nstatic const char* const tracely_xpm[] = {\n";
  // Lines are copied without escaping, so the XPM must not contain quotes or backslashes. Each
  // line but the last ends with a comma, and the last closes the array: lines a and b give "a",
  // and then "b"};. std::size needs tracely_xpm to be a true array, not a pointer.
  for (std::size_t i = 0; i < std::size(tracely_xpm); ++i) {
    text += '"';
    text += tracely_xpm[i];
    text += i + 1 < std::size(tracely_xpm) ? "\",\n" : "\"};\n";
  }
  return text;
}

const pm::Resources& ProgramResources() {
  // A function-local static is initialised once, even when threads make the first call together.
  // Later calls return the same object, so callers may keep the reference while the program runs.
  static const pm::Resources resources = MakeResources();
  return resources;
}
