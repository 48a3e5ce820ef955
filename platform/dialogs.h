// Message boxes, dialogs built from templates, and the file dialog: real Qt windows, modal to
// the application and owned by the frame of their owner window.
//
// Modal loops: each of them returns when the user has closed the window. While it waits,
// the calling thread keeps serving what other threads send to it and dispatching its other
// messages (posted ones and paints), so the windows behind keep painting; a WM_QUIT taken
// meanwhile is put back into the queue when the modal loop ends, for the thread's own loop.
// Dialogs and the file dialog belong to the main thread; a message box may be asked for on
// any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/message_numbers.h"
#include "platform/types.h"
#include "platform/windows.h"

namespace pm {

// Message box styles: one set of buttons, one icon, the default button, and flags.
inline constexpr std::uint32_t MB_OK = 0x0000;
inline constexpr std::uint32_t MB_OKCANCEL = 0x0001;
inline constexpr std::uint32_t MB_RETRYCANCEL = 0x0002;
inline constexpr std::uint32_t MB_ABORTRETRYIGNORE = 0x0003;
inline constexpr std::uint32_t MB_YESNO = 0x0004;
inline constexpr std::uint32_t MB_YESNOCANCEL = 0x0005;
inline constexpr std::uint32_t MB_CANCEL = 0x0006;
inline constexpr std::uint32_t MB_ENTER = 0x0007;
inline constexpr std::uint32_t MB_ENTERCANCEL = 0x0008;
inline constexpr std::uint32_t MB_NOICON = 0x0000;
inline constexpr std::uint32_t MB_ICONQUESTION = 0x0010;
inline constexpr std::uint32_t MB_CUAWARNING = 0x0020;
inline constexpr std::uint32_t MB_ICONASTERISK = 0x0030;
inline constexpr std::uint32_t MB_CUACRITICAL = 0x0040;
inline constexpr std::uint32_t MB_DEFBUTTON1 = 0x0000;
inline constexpr std::uint32_t MB_DEFBUTTON2 = 0x0100;
inline constexpr std::uint32_t MB_DEFBUTTON3 = 0x0200;
inline constexpr std::uint32_t MB_APPLMODAL = 0x0000;
inline constexpr std::uint32_t MB_SYSTEMMODAL = 0x1000;  // as application modal here
inline constexpr std::uint32_t MB_MOVEABLE = 0x4000;     // every box can be moved here

// What a message box answers: the button that closed it.
inline constexpr std::uint32_t MBID_OK = 1;
inline constexpr std::uint32_t MBID_CANCEL = 2;
inline constexpr std::uint32_t MBID_ABORT = 3;
inline constexpr std::uint32_t MBID_RETRY = 4;
inline constexpr std::uint32_t MBID_IGNORE = 5;
inline constexpr std::uint32_t MBID_YES = 6;
inline constexpr std::uint32_t MBID_NO = 7;
inline constexpr std::uint32_t MBID_ENTER = 9;
inline constexpr std::uint32_t MBID_ERROR = 0xFFFF;

// WinMessageBox: shows text under caption with the style's buttons and icon, owned by the
// frame of owner (none: the box stands alone; parent is the desktop), and waits until the
// user closes it; Escape and the window's close button choose Cancel, or OK where OK is the
// only button. Any thread: the main thread shows the box while the calling thread waits
// serving its sends, also while the main thread itself is blocked in one of the layer's
// waits. id is the caller's and is not shown. MBID_ERROR when it cannot be shown (no
// window system, or the main thread has no queue).
std::uint32_t MessageBox(Hwnd parent, Hwnd owner, std::string_view text, std::string_view caption,
                         std::uint16_t id, std::uint32_t style);

// Dialog results and push-button ids.
inline constexpr std::uint16_t DID_OK = 1;
inline constexpr std::uint16_t DID_CANCEL = 2;
inline constexpr std::uint16_t DID_HELP_PB = 0x0103;  // the file dialog's Help button
inline constexpr std::uint32_t DID_ERROR = 0xFFFF;

// WinLoadDlg: builds dialog id from its template as a hidden Qt dialog owned by the frame
// of owner, its controls child windows with the template's ids; procedure proc receives
// its messages (null: DefDlgProc). parent must be the desktop. Main thread only. Null, with
// ERR_RESOURCE_NOT_FOUND, when there is no template of that id.
Hwnd LoadDlg(Hwnd parent, Hwnd owner, WindowProc proc, std::uint32_t id, void* createParams);
// WinProcessDlg: shows the dialog (again, when it was dismissed before) and runs it modally
// until it is dismissed; answers the
// result it was dismissed with (the id of the push button that ended it, DID_CANCEL for
// Escape and for the window's close button), DID_ERROR for no dialog.
std::uint32_t ProcessDlg(Hwnd dialog);
// WinGetDlgMsg: the dialog's modal loop by the caller's hand: takes the calling thread's
// next message for dispatching (the first call shows the dialog), false once the dialog is
// dismissed.
bool GetDlgMsg(Hwnd dialog, Qmsg* qmsg);
// WinDismissDlg: hides the dialog and ends its modal loop with result. The dialog and its
// items stay, with their texts and states, until DestroyWindow.
bool DismissDlg(Hwnd dialog, std::uint32_t result);
// WinDefDlgProc: WM_COMMAND (a push button, or Escape as DID_CANCEL) dismisses the dialog
// with the command's id; WM_CLOSE posts WM_COMMAND with DID_CANCEL; the rest as
// DefWindowProc.
MResult DefDlgProc(Hwnd dialog, Msg msg, MParam mp1, MParam mp2);

// WinSetDlgItemText: the text of the dialog's item id.
bool SetDlgItemText(Hwnd dialog, std::uint16_t id, std::string_view text);
// WinQueryDlgItemText: the item's text into buffer, cut like LoadString; the bytes copied,
// 0 for no such item (ERR_INVALID_HWND) or an empty text.
std::int32_t QueryDlgItemText(Hwnd dialog, std::uint16_t id, std::span<char> buffer);
// WinSendDlgItemMsg: SendMsg to the dialog's item id; 0 when there is none.
MResult SendDlgItemMsg(Hwnd dialog, std::uint16_t id, Msg msg, MParam mp1, MParam mp2);

// The pels a dialog item has for its text (a check box's beside its box), and the width of
// text in the item's font; 0 for a window that is no dialog item. The dialog's thread.
std::int32_t QueryItemTextRoom(Hwnd item);
std::int32_t QueryItemTextWidth(Hwnd item, std::string_view text);
// A tooltip: text shown whole while the pointer rests over the dialog item; empty for
// none. The dialog's thread.
bool SetItemToolTip(Hwnd item, std::string_view text);

// File dialog styles.
inline constexpr std::uint32_t FDS_CENTER = 0x0001;      // centred on the owner's frame
inline constexpr std::uint32_t FDS_HELPBUTTON = 0x0008;  // a Help button: WM_HELP
inline constexpr std::uint32_t FDS_OPEN_DIALOG = 0x0100;
inline constexpr std::uint32_t FDS_SAVEAS_DIALOG = 0x0200;

// What a file dialog is asked for and what it answers.
struct FileDialog {
  std::uint32_t flags = 0;
  std::string title;
  std::string okButton;       // the text of the OK button
  WindowProc proc = nullptr;  // its procedure; null: DefFileDlgProc
  // In: the initial full file name: a directory and a pattern ("/data/*.DAT"; the
  // pattern matches names in any case; a name without wildcards is offered as the name).
  // Out, after OK: the chosen file's absolute path. Both dialog styles accept a name that
  // does not exist yet.
  std::string fullFile;
  // In: further name filters, as "Name (*.ext)", offered after the pattern and before
  // every file.
  std::vector<std::string> typeFilters;
  std::uint32_t result = 0;  // out: DID_OK or DID_CANCEL
};

// WinFileDlg: runs the file dialog modally. Its Help button sends WM_HELP (mp1 low
// DID_HELP_PB) to the procedure while the dialog stays open; OK and Cancel reach the
// procedure as WM_COMMAND with DID_OK and DID_CANCEL, which DefFileDlgProc turns into the
// answer. Answers the dialog's handle (no longer valid by then), null when it could not be
// shown. Main thread only.
Hwnd FileDlg(Hwnd parent, Hwnd owner, FileDialog* dialog);
// WinDefFileDlgProc: WM_COMMAND with DID_OK takes the chosen path and ends the dialog,
// with DID_CANCEL ends it; WM_HELP does nothing; the rest as DefDlgProc.
MResult DefFileDlgProc(Hwnd dialog, Msg msg, MParam mp1, MParam mp2);

}  // namespace pm
