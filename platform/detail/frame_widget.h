// The Qt windows of a frame: this is the one edge where Qt's events become our messages.
//
// A FrameWidget is the frame's top-level Qt window. It lays out, from the top, an optional
// band of frame controls (the menu bar), the ClientWidget, and an optional bottom band (the
// horizontal scroll bar); SetBands hands them over and the
// frame's client window follows the ClientWidget's place. The ClientWidget presents the
// frame's surface and is where mouse input for the client and its children arrives.
//
// Events to messages: closing the Qt window posts WM_CLOSE to the frame; files dropped on
// it become WM_DROPFILES through FilesFromWindowSystem; a move or resize
// by the window system reaches the frame (and WM_SIZE the client) through
// FrameRectFromWindowSystem; mouse and wheel events over the client, with the modifiers
// held, go to MouseFromWindowSystem, which posts them to the window under the pointer or
// the capture window, and the pointer's leaving the client to PointerLeftFromWindowSystem;
// a pointer resting over one of the client window's tooltip areas shows the area's text
// (tool_tips.h); the ClientWidget has the keyboard focus in its frame, and the keys that reach it
// (those that no accelerator or menu mnemonic took) become WM_CHAR through KeyFromWindowSystem.
// Whatever else becomes a message is posted (or, for WM_INITMENU, sent) here too, in the order Qt
// delivers it: accelerator keys, menu choices and F1 in a pull-down, scroll-bar actions, dialog
// buttons, Escape and close buttons, the file dialog's OK, Cancel and Help. Nothing outside this
// edge turns a Qt event into a message.
#pragma once

#include <QDialog>
#include <QFileDialog>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/detail/surface.h"
#include "platform/types.h"

class QAbstractButton;
class QAction;
class QLineEdit;
class QMenu;
class QShortcut;

namespace pm::detail {

class ClientWidget : public QWidget, public Presenter {
 public:
  ClientWidget(QWidget* parent, std::shared_ptr<Surface> surface);
  ~ClientWidget() override;

  // Any thread, under the surface's guard: a present soon, at the screen's rate at most.
  void RequestPresent() override;
  std::uint64_t PresentCount() const { return presents_; }
  // Main thread: presents now or when the screen's next refresh is due, if asked to.
  void PresentWhenDue();

  std::atomic<bool> asked{false};

  // The pointer shown over the client: a system pointer id, 0 for none.
  void ShowPointer(std::int32_t sptr);
  std::int32_t Pointer() const { return pointer_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  // A tooltip asked for (the pointer rests): the text of the client's area beneath it.
  bool event(QEvent* e) override;

 private:
  void Mouse(QMouseEvent* e, Msg button1, Msg button2);
  Hwnd Frame() const;

  std::shared_ptr<Surface> surface_;
  std::int32_t pointer_ = 0;
  QTimer due_;
  std::chrono::steady_clock::time_point lastPresent_{};
  std::uint64_t presents_ = 0;
  int wheel_ = 0;  // eighths of a degree turned and not yet a whole notch
};

class FrameWidget : public QWidget {
 public:
  FrameWidget(Hwnd frame, std::shared_ptr<Surface> surface);

  Hwnd frame() const { return frame_; }
  ClientWidget* client() const { return client_; }
  // The frame controls above and below the client (either may be null); the frame then
  // lays them out at their preferred heights and tells its window the client's new place.
  void SetBands(QWidget* top, QWidget* bottom);
  // Lays out the bands and the client, and reports the geometry to the frame's window.
  void Relayout();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void ReportGeometry();

  Hwnd frame_;
  ClientWidget* client_;
  QWidget* top_ = nullptr;
  QWidget* bottom_ = nullptr;
  bool applying_ = false;  // our own geometry change, not the window system's

  friend void ApplyFrameWidget(FrameWidget* widget, const RectL& rect, bool shown, bool activate);
};

// The Qt window of the frame that hwnd is or belongs to, null for none. Main thread.
FrameWidget* FrameWidgetOf(Hwnd hwnd);

// Menus: choosing an item (or an action-bar item with an empty pull-down) posts WM_COMMAND
// with its id to the client. Before a pull-down opens, WM_INITMENU is sent to the client
// with the pull-down's id and window; F1 while it is open posts WM_HELP to the frame with
// the highlighted item's id (the pull-down's own when none is) and closes it.
void ConnectMenuCommand(QAction* action, Hwnd client, std::uint16_t id);
void ConnectPullDown(QMenu* menu, Hwnd client, Hwnd frame, std::uint16_t id, Hwnd menuWindow);
// An accelerator key posts WM_COMMAND with its command to the client.
void ConnectAccelerator(QShortcut* shortcut, Hwnd client, std::uint16_t command);

// The frame's horizontal scroll bar: the user's actions post WM_HSCROLL to the client (see
// controls.h). Line and page actions leave the thumb where it is until the client sets it;
// a drag tracks it and its release gives the final position; a wheel turn over the bar is
// a line command per notch.
class ScrollBarWidget : public QScrollBar {
 public:
  ScrollBarWidget(QWidget* parent, Hwnd client);
  // Where the bar's parts lie, for what tests do with the mouse.
  QStyleOptionSlider StyleOption() const;

 protected:
  void wheelEvent(QWheelEvent* e) override;

 private:
  void Post(std::uint16_t command, int position);

  Hwnd client_;
};

// A dialog's Qt window. Escape posts WM_COMMAND with DID_CANCEL to the dialog window, the
// close button WM_CLOSE; only the dialog's procedure (DismissDlg) hides it.
class DialogWidget : public QDialog {
 public:
  explicit DialogWidget(QWidget* owner);
  void Bind(Hwnd dialog) { dialog_ = dialog; }
  Hwnd dialog() const { return dialog_; }
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  Hwnd dialog_;
};

// The file dialog's Qt window. OK and Cancel (and Enter, Escape, the close button) post
// WM_COMMAND with DID_OK or DID_CANCEL to the dialog window instead of closing it; the
// Help button posts WM_HELP. Finish closes it when its procedure says so.
class FileDialogWidget : public QFileDialog {
 public:
  explicit FileDialogWidget(QWidget* owner);
  void Bind(Hwnd dialog) { dialog_ = dialog; }
  void AddHelpButton();
  void Finish(bool accepted);
  void done(int result) override;

 private:
  Hwnd dialog_;
  bool finishing_ = false;
};

// A push button posts WM_COMMAND with its id to its dialog when clicked.
void ConnectPushButton(QAbstractButton* button, Hwnd dialog, std::uint16_t id);
// What the user types into an entry field becomes the text of its window.
void ConnectEntryField(QLineEdit* field, Hwnd item);

}  // namespace pm::detail
