// What tests and benchmarks look at: the pels a surface or a bitmap holds, what the Qt
// window presented, and the state of a frame's Qt window. The program itself never calls
// these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace pm::probe {

// The 0xRRGGBB of a pel of a window (window coordinates) as its frame's surface holds it.
std::optional<std::uint32_t> SurfacePixel(Hwnd hwnd, PointL point);
// The 0xRRGGBB of a pel of a bitmap.
std::optional<std::uint32_t> BitmapPixel(Hbm hbm, PointL point);
// Presents the whole surface of a frame now, on the main thread (what a present request
// leads to, without waiting for the screen's refresh).
bool PresentNow(Hwnd frame);
// How many times a frame's Qt window has presented its surface.
std::uint64_t PresentCount(Hwnd frame);
// The 0xRRGGBB of a pel of the client area as the Qt window last presented it (client
// coordinates, y upwards).
std::optional<std::uint32_t> PresentedPixel(Hwnd frame, PointL point);
// Writes a frame's surface as a PNG file.
bool SaveSurfaceImage(Hwnd frame, std::string_view path);

// What the window manager does to a frame's Qt window: its close button, a user's resize.
bool CloseFrameWidget(Hwnd frame);
bool ResizeFrameWidget(Hwnd frame, SizeL size);

struct FrameWidgetState {
  bool shown = false;
  RectL geometry;  // on the screen, y upwards from its bottom
  std::string title;
  bool active = false;
  // The frame controls it shows: the decorations as creation flags (FCF_TITLEBAR,
  // FCF_SYSMENU, FCF_MINBUTTON, FCF_MAXBUTTON, FCF_TASKLIST), the icon, the menu bar and the
  // scroll bar.
  std::uint32_t decorations = 0;
  bool icon = false;
  bool menuBar = false;
  bool scrollBar = false;
};
// The state of a frame's Qt window (main thread).
std::optional<FrameWidgetState> QueryFrameWidget(Hwnd frame);

// The system pointer (SPTR_*) that a frame's client shows, 0 for none (main thread).
std::int32_t ClientPointer(Hwnd frame);

// The pointer come to rest over a frame's client at a point (client pels): the tooltip
// that shows then, empty for none (main thread).
std::string ToolTipAt(Hwnd frame, PointL at);

// An item of a frame's menu (an action-bar item or a pull-down item) by id (main thread).
struct MenuItemState {
  std::string text;  // as shown ("&" marks the mnemonic)
  bool enabled = false;
  bool open = false;     // an action-bar item whose pull-down is open
  bool checked = false;  // shows a check mark
};
std::optional<MenuItemState> QueryMenuItem(Hwnd frame, std::uint16_t id);

// A frame's horizontal scroll bar (main thread).
struct ScrollBarState {
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
  std::int32_t position = 0;  // where the thumb is shown
};
std::optional<ScrollBarState> QueryScrollBar(Hwnd frame);

// The topmost modal window: a message box, a dialog or the file dialog. The calls from here
// on may be made on any thread; the main thread answers them.
struct ModalWindowState {
  enum class Kind { MessageBox, Dialog, FileDialog } kind = Kind::Dialog;
  std::string title;
  std::string text;                  // a message box's text
  std::uint32_t icon = 0;            // a message box's icon as its MB_ style bits
  std::vector<std::string> buttons;  // the push buttons' texts as shown ("&" marks mnemonics)
  std::string defaultButton;
  bool applicationModal = false;
  Hwnd ownerFrame;  // the frame whose Qt window owns it, null for none
  Hwnd dialog;      // a dialog's window, null for the other kinds
};
std::optional<ModalWindowState> QueryModalWindow();

// A dialog of LoadDlg and one of its items.
struct DialogState {
  bool shown = false;
  std::string title;
  RectL rect;      // its client area on the screen, y upwards from the screen's bottom
  SizeL charSize;  // the character width and height its dialog units are taken from
};
std::optional<DialogState> QueryDialog(Hwnd dialog);
struct DialogItemState {
  RectL rect;        // in the dialog's client area, y upwards from its bottom
  std::string text;  // as shown ("&" marks mnemonics)
  bool checked = false;
  bool isDefault = false;
  std::string toolTip;         // empty for none
  std::int32_t maxLength = 0;  // an entry field's
  // The size in pels that the control needs to show its whole text in its font: Qt's size
  // hint of a label, a check box or an entry field (whose width is its text's), the text
  // and the margins of a push button.
  SizeL needed;
  // An entry field's characters that show, from firstShown up to lastShown (both cursor
  // positions, 0 before the first character).
  std::int32_t firstShown = 0;
  std::int32_t lastShown = 0;
};
std::optional<DialogItemState> QueryDialogItem(Hwnd dialog, std::uint16_t id);

// The topmost modal file dialog: its directory, the name filter, and the names it lists
// there (which Qt reads in the background: they may come a little later).
struct FileDialogState {
  std::string directory;
  std::string nameFilter;                // the one chosen
  std::vector<std::string> nameFilters;  // those offered, in order
  std::vector<std::string> names;
  std::string okText;
  bool helpButton = false;
};
std::optional<FileDialogState> QueryFileDialog();

// The clipboard's plain text, as another program reads it; and plain text put there as
// another program would.
std::string ClipboardText();
bool SetClipboardText(std::string_view text);

// The help window of a help instance.
struct HelpWindowState {
  bool shown = false;
  std::string title;
  std::string text;      // the panel shown, as plain text
  std::string selected;  // the text selected in it
};
std::optional<HelpWindowState> QueryHelpWindow(Hwnd help);

}  // namespace pm::probe
