/*
 * Plays a user's mouse, keyboard, wheel and file drops on the program's Qt windows. The work is
 * packed into lambdas that OnQt runs on the Qt thread; there the target is found, its point is
 * turned into window coordinates, and the event mostly goes to the top-level window, which lets Qt
 * route it on as real input. Keys for frames and modal windows first make their target active. The
 * pull-down functions need a menu that is already open, as after ClickMenuBarItem. A true answer
 * mostly means that the input was sent, not that the program acted on it.
 */
#include "platform/simulate.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include "platform/controls.h"
#include "platform/detail/control_window.h"
#include "platform/detail/frame_widget.h"
#include "platform/detail/qt_app.h"
#include "platform/detail/qt_text.h"
#include "platform/detail/window_tree.h"

namespace pm::simulate {

using namespace detail;

namespace {

// Runs act on the Qt thread; false when it cannot run or act fails.
bool OnQt(std::function<bool()> act) {
  // act's answer travels as 1 or 0 in an MResult, so a zero from CallOnQtThread reads as false
  // whatever its cause.
  return CallOnQtThread([act = std::move(act)] { return MResult{act() ? 1u : 0u}; }) != 0;
}

// Whatever is not Button::One counts as the right button.
Qt::MouseButton QtButton(Button b) {
  return b == Button::One ? Qt::LeftButton : Qt::RightButton;
}

// The frame's Qt window and point (client coordinates, y upwards) in it.
bool AtClient(Hwnd frame, PointL point, QWindow** window, QPoint* at) {
  FrameWidget* widget = FrameWidgetOf(frame);
  if (widget == nullptr || widget->windowHandle() == nullptr) return false;
  // Client points have y upwards from the bottom row, Qt's have it downwards from the top: in a
  // client 200 pels high, y 0 becomes row 199 and y 199 becomes row 0. mapTo then adds the
  // client's place within the frame.
  ClientWidget* client = widget->client();
  *window = widget->windowHandle();
  *at = client->mapTo(widget, QPoint(point.x, client->height() - 1 - point.y));
  return true;
}

Qt::KeyboardModifiers QtModifiers(Modifiers held) {
  Qt::KeyboardModifiers qt;
  if (held & kShift) qt |= Qt::ShiftModifier;
  if (held & kCtrl) qt |= Qt::ControlModifier;
  if (held & kAlt) qt |= Qt::AltModifier;
  return qt;
}

enum class Action { Down, Up, DoubleClick, Move };

// The common path of MouseDown, MouseUp, MouseDoubleClick and MouseMove. The lambda copies its
// arguments, since it runs on the Qt thread; false means that the frame has no Qt window or the
// call could not run.
bool MouseAt(Hwnd frame, PointL point, Button button, Action action, Modifiers held) {
  return OnQt([=] {
    QWindow* window = nullptr;
    QPoint at;
    if (!AtClient(frame, point, &window, &at)) return false;
    const Qt::KeyboardModifiers modifiers = QtModifiers(held);
    switch (action) {
      case Action::Down:
        QTest::mousePress(window, QtButton(button), modifiers, at);
        break;
      case Action::Up:
        QTest::mouseRelease(window, QtButton(button), modifiers, at);
        break;
      case Action::DoubleClick:
        QTest::mouseDClick(window, QtButton(button), modifiers, at);
        break;
      case Action::Move:
        // QTest::mouseMove takes no modifiers, so the move goes through mouseEvent, which does.
        // The button argument plays no part in it.
        QTest::mouseEvent(QTest::MouseMove, window, Qt::NoButton, modifiers, at);
        break;
    }
    return true;
  });
}

}  // namespace

// Plays a drag that enters the window at point and is dropped there. The answer is true only when
// both the enter and the drop were accepted.
bool DropFiles(Hwnd frame, const std::vector<std::string>& paths, Modifiers held, PointL point) {
  return OnQt([=] {
    QWindow* window = nullptr;
    QPoint at;
    if (!AtClient(frame, point, &window, &at)) return false;
    // The events only point to the mime data. sendEvent returns after the handling is done, so a
    // local object lives long enough.
    QMimeData mime;
    QList<QUrl> urls;
    for (const std::string& path : paths) urls.push_back(QUrl::fromLocalFile(ToQt(path)));
    mime.setUrls(urls);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    const Qt::KeyboardModifiers modifiers = QtModifiers(held);
    QDragEnterEvent enter(at, actions, &mime, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(window, &enter);
    // A refused enter ends the drag with a leave event, so the window is not left in the middle of
    // a drag, and no drop follows.
    if (!enter.isAccepted()) {
      QDragLeaveEvent leave;
      QCoreApplication::sendEvent(window, &leave);
      return false;
    }
    QDropEvent drop(at, actions, &mime, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(window, &drop);
    return drop.isAccepted();
  });
}

namespace {

Qt::Key QtKey(Key key) {
  switch (key) {
    case Key::Enter:
      return Qt::Key_Return;
    case Key::Escape:
      return Qt::Key_Escape;
    case Key::Tab:
      return Qt::Key_Tab;
    case Key::Space:
      return Qt::Key_Space;
    case Key::F1:
      return Qt::Key_F1;
    case Key::F3:
      return Qt::Key_F3;
    case Key::Left:
      return Qt::Key_Left;
    case Key::Right:
      return Qt::Key_Right;
    case Key::Backspace:
      return Qt::Key_Backspace;
    case Key::Up:
      return Qt::Key_Up;
    case Key::Down:
      return Qt::Key_Down;
    case Key::PageUp:
      return Qt::Key_PageUp;
    case Key::PageDown:
      return Qt::Key_PageDown;
    case Key::Home:
      return Qt::Key_Home;
    case Key::End:
      return Qt::Key_End;
    case Key::KeypadPlus:
      // The code is the same as for the main block's plus; QtKeyModifiers adds the keypad modifier
      // that tells the two apart.
      return Qt::Key_Plus;
    case Key::KeypadMinus:
      return Qt::Key_Minus;
  }
  // Reached only by a value that is none of the enumerators.
  return Qt::Key_unknown;
}

// The modifiers a key comes with: the keypad's keys say so.
Qt::KeyboardModifiers QtKeyModifiers(Key key, Modifiers held) {
  Qt::KeyboardModifiers modifiers = QtModifiers(held);
  if (key == Key::KeypadPlus || key == Key::KeypadMinus) modifiers |= Qt::KeypadModifier;
  return modifiers;
}

// Makes a top-level widget the active window, as the user's click on it would: what the
// user types goes there only then.
bool MakeActive(QWidget* widget) {
  if (widget->isActiveWindow()) return true;
  widget->activateWindow();
  // Activation comes from the window system some time later, so this handles events until it has
  // arrived or QTest's time limit runs out.
  return QTest::qWaitForWindowActive(widget);
}

// The topmost modal window, once it is active.
QWindow* ModalWindow() {
  QWidget* modal = QApplication::activeModalWidget();
  // Besides a missing window, one that would not become active gives null too, so callers never
  // type into a window without the focus.
  if (modal == nullptr || modal->windowHandle() == nullptr || !MakeActive(modal)) return nullptr;
  return modal->windowHandle();
}

// Where a click presses widget: its centre, or for a check box the centre of its box and
// text, which may be narrower than its window.
QPoint ClickPoint(QWidget* widget) {
  if (auto* box = qobject_cast<QCheckBox*>(widget)) {
    QStyleOptionButton option;
    // initFrom takes over the box's state, rectangle and font but not its label. The text is set
    // by hand, as the style measures it to find the clickable area.
    option.initFrom(box);
    option.text = box->text();
    // In a check box 300 pels wide whose box and label take up 80, the widget's centre at 150
    // would miss; the centre of this rectangle lies near 40.
    return box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box).center();
  }
  return widget->rect().center();
}

// Clicks button 1 on widget through its window.
bool ClickWidget(QWidget* widget) {
  QWidget* top = widget->window();
  if (top->windowHandle() == nullptr) return false;
  // The point is given in the top-level window's coordinates and the click sent there, so Qt
  // itself picks the widget under it.
  const QPoint at = widget->mapTo(top, ClickPoint(widget));
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, at);
  return true;
}

}  // namespace

bool PressKeyInModal(Key key) {
  return OnQt([key] {
    QWindow* window = ModalWindow();
    if (window == nullptr) return false;
    // The key may close the window, so window is not used after this.
    QTest::keyClick(window, QtKey(key));
    return true;
  });
}

bool TypeInModal(std::string_view text) {
  // The text is turned into a QString of the lambda's own, so nothing on the Qt thread refers to
  // the caller's characters.
  return OnQt([text = ToQt(text)] {
    QWindow* window = ModalWindow();
    if (window == nullptr) return false;
    for (QChar c : text) QTest::keyClick(window, c.toLatin1());
    // A list of completions that the typing opened is dismissed, as the user would before
    // going on to a button.
    if (QWidget* popup = QApplication::activePopupWidget()) {
      // Escape goes to the list's own window; sent to the modal window it could cancel the dialog
      // instead.
      QTest::keyClick(popup->windowHandle(), Qt::Key_Escape);
    }
    return true;
  });
}

bool ClickButtonInModal(std::string_view text) {
  return OnQt([want = ToQt(text)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return false;
    for (QAbstractButton* b : modal->findChildren<QAbstractButton*>()) {
      // The caller gives the text without mnemonic marks: "Yes" finds a button labelled "&Yes".
      // text() answers a copy, so the button's label stays as it is. Hidden buttons are passed
      // over, and the first match is clicked.
      if (b->isVisible() && b->text().remove(QLatin1Char('&')) == want) return ClickWidget(b);
    }
    return false;
  });
}

namespace {

// The frame's Qt window once it is active, null when it cannot be.
QWindow* ActiveFrameWindow(Hwnd frame) {
  FrameWidget* widget = FrameWidgetOf(frame);
  // Keys follow the focus, so a frame that cannot be made active, for instance behind a modal
  // window, is answered with null.
  if (widget == nullptr || widget->windowHandle() == nullptr || !MakeActive(widget)) {
    return nullptr;
  }
  return widget->windowHandle();
}

// Whether a modal window keeps window from the user's input. The events that are sent to
// a Qt window directly, not through the window system's queue, must ask.
bool Blocked(QWindow* window) {
  // The modal window itself is not blocked, only the others.
  QWindow* modal = QGuiApplication::modalWindow();
  return modal != nullptr && modal != window;
}

}  // namespace

bool PressKeyInFrame(Hwnd frame, Key key, Modifiers held) {
  return OnQt([=] {
    QWindow* window = ActiveFrameWindow(frame);
    if (window == nullptr) return false;
    QTest::keyClick(window, QtKey(key), QtKeyModifiers(key, held));
    return true;
  });
}

bool TypeCharInFrame(Hwnd frame, char c, Modifiers held) {
  // Only printable ASCII, 0x20 to 0x7E, is taken; control characters come from Ctrl with a letter
  // or through PressKeyInFrame.
  if (c < 0x20 || c >= 0x7F) return false;
  return OnQt([=] {
    QWindow* window = ActiveFrameWindow(frame);
    if (window == nullptr) return false;
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // Upper and lower case letters lie 0x20 apart in ASCII: 'c' is 0x63 and 'C' is 0x43. Both
    // share one key code, counted from Qt::Key_A.
    const char upper = letter && c >= 'a' ? static_cast<char>(c - 0x20) : c;
    const Qt::Key code =
        letter ? static_cast<Qt::Key>(Qt::Key_A + (upper - 'A')) : QTest::asciiToKey(c);
    QString text(QChar::fromLatin1(c));
    // The event carries its text separately from its key code, so the effect of the modifiers is
    // worked out here: Shift with 'c' sends "C".
    if (letter && (held & kShift)) text = QChar::fromLatin1(upper);
    // Ctrl with a letter sends a control character: for 'c', 0x43 & 0x1F is 0x03. Coming last, it
    // wins over Shift.
    if (letter && (held & kCtrl)) text = QChar(static_cast<char16_t>(upper & 0x1F));
    QTest::sendKeyEvent(QTest::Click, window, code, text, QtModifiers(held));
    return true;
  });
}

bool MouseWheel(Hwnd frame, PointL point, int notches, Modifiers held) {
  return OnQt([=] {
    // One notch is QWheelEvent's default step of 120, so -2 notches make an angle of -240.
    // Positive values turn the wheel away from the user.
    QWindow* window = nullptr;
    QPoint at;
    if (!AtClient(frame, point, &window, &at)) return false;
    // A window that a modal one blocks gets nothing, as from the user's wheel.
    if (Blocked(window)) return true;
    // To the Qt window, which finds the widget under the point, as for the window
    // system's own wheel events.
    QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(),
                      QPoint(0, notches * QWheelEvent::DefaultDeltasPerStep), Qt::NoButton,
                      QtModifiers(held), Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window, &wheel);
    return true;
  });
}

bool MouseLeaveFrame(Hwnd frame) {
  return OnQt([=] {
    FrameWidget* widget = FrameWidgetOf(frame);
    if (widget == nullptr || widget->windowHandle() == nullptr) return false;
    // As in MouseWheel, a blocked frame gets nothing and the answer is still true; false is kept
    // for a frame without a Qt window or a call that could not run.
    if (Blocked(widget->windowHandle())) return true;
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget->windowHandle(), &leave);
    return true;
  });
}

namespace {

QMenuBar* MenuBarOf(Hwnd frame) {
  FrameWidget* widget = FrameWidgetOf(frame);
  return widget != nullptr ? widget->findChild<QMenuBar*>() : nullptr;
}

QAction* ActionOf(const QList<QAction*>& actions, std::uint16_t id) {
  for (QAction* a : actions) {
    // The item's id is kept in the action's data. An action without data would read as 0 and
    // wrongly match id 0, hence the test for validity.
    if (a->data().isValid() && a->data().toUInt() == id) return a;
  }
  return nullptr;
}

// The open pull-down of a frame's menu and its item id.
QAction* OpenItem(Hwnd frame, std::uint16_t id, QMenu** menu) {
  QMenuBar* bar = MenuBarOf(frame);
  if (bar == nullptr) return nullptr;
  for (QAction* top : bar->actions()) {
    if (top->menu() != nullptr && top->menu()->isVisible()) {
      *menu = top->menu();
      // The search ends at the first visible pull-down, so menu is set even when id is not in it.
      // Submenus are not searched.
      return ActionOf(top->menu()->actions(), id);
    }
  }
  return nullptr;
}

ScrollBarWidget* ScrollBarOf(Hwnd frame) {
  // The scroll bar is found as the frame's FID_HORZSCROLL window. A missing part or a widget of
  // another kind gives null.
  const auto* part = PartOf<DesktopPart>(WindowFromId(frame, FID_HORZSCROLL));
  return part != nullptr ? dynamic_cast<ScrollBarWidget*>(part->Widget()) : nullptr;
}

// A point of the scroll bar in its window's coordinates.
QPoint InWindow(const ScrollBarWidget* bar, QPoint p) {
  return bar->mapTo(bar->window(), p);
}

}  // namespace

bool ClickMenuBarItem(Hwnd frame, std::uint16_t id) {
  return OnQt([=] {
    QMenuBar* bar = MenuBarOf(frame);
    QAction* action = bar != nullptr ? ActionOf(bar->actions(), id) : nullptr;
    if (action == nullptr) return false;
    // actionGeometry is in the menu bar's coordinates, but the click goes to the frame's window.
    const QPoint at = bar->mapTo(bar->window(), bar->actionGeometry(action).center());
    QTest::mouseClick(bar->window()->windowHandle(), Qt::LeftButton, {}, at);
    return true;
  });
}

bool PointAtPullDownItem(Hwnd frame, std::uint16_t id) {
  return OnQt([=] {
    QMenu* menu = nullptr;
    QAction* item = OpenItem(frame, id, &menu);
    if (item == nullptr) return false;
    // A pull-down is a window of its own, so the item's rectangle already is in the coordinates of
    // the window that gets the move.
    QTest::mouseMove(menu->windowHandle(), menu->actionGeometry(item).center());
    // True only when the menu took the item as its active one, which tells more than that the move
    // was sent.
    return menu->activeAction() == item;
  });
}

bool ClickPullDownItem(Hwnd frame, std::uint16_t id) {
  return OnQt([=] {
    QMenu* menu = nullptr;
    // Finds nothing unless the pull-down is showing, so ClickMenuBarItem or a key must have opened
    // it before.
    QAction* item = OpenItem(frame, id, &menu);
    if (item == nullptr) return false;
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {},
                      menu->actionGeometry(item).center());
    return true;
  });
}

bool ChooseFileDialogFilter(std::string_view text) {
  return OnQt([want = ToQt(text)] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    // "fileTypeCombo" is the object name of the filter list in Qt's own file dialog; a dialog
    // without such a child gives null and so index -1.
    auto* types = dialog != nullptr ? dialog->findChild<QComboBox*>("fileTypeCombo") : nullptr;
    const int index = types != nullptr ? types->findText(want) : -1;
    if (index < 0 || !MakeActive(dialog)) return false;
    // The focus is remembered and given back at the end, so that later typing goes where it went
    // before.
    QWidget* had = dialog->focusWidget();
    types->setFocus(Qt::TabFocusReason);
    const Qt::Key step = index > types->currentIndex() ? Qt::Key_Down : Qt::Key_Up;
    // Steps by arrow key as a user would: from entry 0 to entry 2 takes two Downs. The count
    // bounds the loop should the keys not move the choice.
    for (int i = 0; i < types->count() && types->currentIndex() != index; ++i) {
      QTest::keyClick(types, step);
    }
    // A line edit selects its whole text when it gets the focus by Tab; the mouse reason leaves
    // its selection alone.
    if (had != nullptr) had->setFocus(Qt::MouseFocusReason);
    return types->currentIndex() == index;
  });
}

bool PressKeyInPullDown(Key key) {
  return OnQt([key] {
    // Takes whichever popup is active, with no frame to tell it from others, and fails when none
    // is open.
    QWidget* popup = QApplication::activePopupWidget();
    if (popup == nullptr || popup->windowHandle() == nullptr) return false;
    QTest::keyClick(popup->windowHandle(), QtKey(key));
    return true;
  });
}

bool SelectAllInHelpWindow(Hwnd help) {
  return OnQt([help] {
    const auto* part = PartOf<DesktopPart>(help);
    QWidget* window = part != nullptr ? part->Widget() : nullptr;
    if (window == nullptr || window->windowHandle() == nullptr) return false;
    // Ctrl+A goes through the window, so it reaches the widget that has the focus there.
    QTest::keyClick(window->windowHandle(), Qt::Key_A, Qt::ControlModifier);
    return true;
  });
}

namespace {

QTextBrowser* HelpWindowOf(Hwnd help) {
  const auto* part = PartOf<DesktopPart>(help);
  auto* browser = part != nullptr ? qobject_cast<QTextBrowser*>(part->Widget()) : nullptr;
  // Without a window handle nothing can be clicked or typed, so such a browser counts as missing.
  return browser != nullptr && browser->windowHandle() != nullptr ? browser : nullptr;
}

// The middle of the first link to href in the document, scrolled into view; -1 for none.
int LinkPosition(QTextBrowser* browser, const QString& href) {
  for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (fragment.charFormat().isAnchor() && fragment.charFormat().anchorHref() == href) {
        // A fragment is a run of text in one format. One that starts at 40 and is 10 long gives
        // 45, well inside the link and away from its edges. A link of several formats answers with
        // its first run.
        return fragment.position() + fragment.length() / 2;
      }
    }
  }
  return -1;
}

}  // namespace

bool ClickLinkInHelpWindow(Hwnd help, std::string_view href) {
  return OnQt([help, href = ToQt(href)] {
    QTextBrowser* browser = HelpWindowOf(help);
    const int position = browser != nullptr ? LinkPosition(browser, href) : -1;
    if (position < 0) return false;
    QTextCursor cursor(browser->document());
    cursor.setPosition(position);
    // Moving the browser's own cursor to the link is what lets ensureCursorVisible scroll there.
    browser->setTextCursor(cursor);
    browser->ensureCursorVisible();
    // Taken after the scrolling, because the rectangle is relative to the viewport and moves with
    // it.
    const QRect at = browser->cursorRect(cursor);
    // The cursor stands between two characters; one pel to the right puts the click on the one
    // that follows. Then the point goes from the viewport to the browser, which is the window
    // itself.
    const QPoint point = browser->viewport()->mapTo(browser, at.center() + QPoint(1, 0));
    QTest::mouseClick(browser->windowHandle(), Qt::LeftButton, {}, point);
    return true;
  });
}

bool PressKeyInHelpWindow(Hwnd help, Key key, bool alt) {
  return OnQt([=] {
    QTextBrowser* browser = HelpWindowOf(help);
    if (browser == nullptr) return false;
    QTest::keyClick(browser->windowHandle(), QtKey(key), alt ? Qt::AltModifier : Qt::NoModifier);
    return true;
  });
}

bool ClickScrollBar(Hwnd frame, ScrollPart part) {
  return OnQt([=] {
    ScrollBarWidget* bar = ScrollBarOf(frame);
    if (bar == nullptr) return false;
    const QStyle::SubControl control = part == ScrollPart::LineLeft    ? QStyle::SC_ScrollBarSubLine
                                       : part == ScrollPart::LineRight ? QStyle::SC_ScrollBarAddLine
                                       : part == ScrollPart::PageLeft  ? QStyle::SC_ScrollBarSubPage
                                                                      : QStyle::SC_ScrollBarAddPage;
    // The bar's own option gives the style the present range, position and size, so that the parts
    // are measured where they are.
    const QStyleOptionSlider option = bar->StyleOption();
    const QRect r = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, control, bar);
    // A part may have no area: with the thumb at the left end there is nothing to click for
    // PageLeft.
    if (r.isEmpty()) return false;
    QTest::mouseClick(bar->window()->windowHandle(), Qt::LeftButton, {}, InWindow(bar, r.center()));
    return true;
  });
}

bool DragScrollThumb(Hwnd frame, const std::vector<int>& positions) {
  return OnQt([=] {
    ScrollBarWidget* bar = ScrollBarOf(frame);
    // Without positions there is nowhere to drag to, and it fails before any button is pressed.
    if (bar == nullptr || positions.empty()) return false;
    const QStyleOptionSlider option = bar->StyleOption();
    QStyle* style = bar->style();
    const QRect slider =
        style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    const QRect groove =
        style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
    // The way the thumb's left edge can travel: in a groove of 200 pels a thumb of 40 has 160. On
    // a range of 0 to 100, position 50 then puts the edge at 80.
    const int span = groove.width() - slider.width();
    // Where the thumb's left edge is when it shows position p.
    auto edge = [&](int p) {
      return QStyle::sliderPositionFromValue(bar->minimum(), bar->maximum(), p, span);
    };
    QWindow* window = bar->window()->windowHandle();
    const QPoint grip = slider.center();
    QTest::mousePress(window, Qt::LeftButton, {}, InWindow(bar, grip));
    QPoint at = grip;
    for (int p : positions) {
      at = QPoint(grip.x() + edge(p) - edge(bar->value()), grip.y());
      QTest::mouseMove(window, InWindow(bar, at));
    }
    // Released where the last move ended, so that letting go does not shift the thumb further.
    QTest::mouseRelease(window, Qt::LeftButton, {}, InWindow(bar, at));
    return true;
  });
}

bool MouseDown(Hwnd frame, PointL point, Button button, Modifiers held) {
  return MouseAt(frame, point, button, Action::Down, held);
}
bool MouseUp(Hwnd frame, PointL point, Button button, Modifiers held) {
  return MouseAt(frame, point, button, Action::Up, held);
}
// QTest's double click sends the whole run of presses and releases, so no MouseDown or MouseUp is
// needed around it.
bool MouseDoubleClick(Hwnd frame, PointL point, Button button) {
  return MouseAt(frame, point, button, Action::DoubleClick, kNoModifiers);
}
bool MouseMove(Hwnd frame, PointL point, Modifiers held) {
  // Button::One only fills the parameter; a move does not look at it.
  return MouseAt(frame, point, Button::One, Action::Move, held);
}

}  // namespace pm::simulate
