#include "platform/simulate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "platform/detail/frame_widget.h"
#include "platform/detail/qt_app.h"
#include "platform/detail/qt_text.h"
#include "platform/detail/window_tree.h"

namespace pm::simulate {

using namespace detail;

namespace {

// Runs act on the Qt thread; false when it cannot run or act fails.
bool OnQt(std::function<bool()> act) {
  return CallOnQtThread([act = std::move(act)] { return MResult{act() ? 1u : 0u}; }) != 0;
}

Qt::MouseButton QtButton(Button b) {
  return b == Button::One ? Qt::LeftButton : Qt::RightButton;
}

// The frame's Qt window and point (client coordinates, y upwards) in it.
bool AtClient(Hwnd frame, PointL point, QWindow** window, QPoint* at) {
  FrameWidget* widget = FrameWidgetOf(frame);
  if (widget == nullptr || widget->windowHandle() == nullptr) return false;
  ClientWidget* client = widget->client();
  *window = widget->windowHandle();
  *at = client->mapTo(widget, QPoint(point.x, client->height() - 1 - point.y));
  return true;
}

enum class Action { Down, Up, DoubleClick, Move };

bool MouseAt(Hwnd frame, PointL point, Button button, Action action) {
  return OnQt([=] {
    QWindow* window = nullptr;
    QPoint at;
    if (!AtClient(frame, point, &window, &at)) return false;
    switch (action) {
      case Action::Down:
        QTest::mousePress(window, QtButton(button), {}, at);
        break;
      case Action::Up:
        QTest::mouseRelease(window, QtButton(button), {}, at);
        break;
      case Action::DoubleClick:
        QTest::mouseDClick(window, QtButton(button), {}, at);
        break;
      case Action::Move:
        QTest::mouseMove(window, at);
        break;
    }
    return true;
  });
}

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
  }
  return Qt::Key_unknown;
}

// The topmost modal window, once it is active: what the user types goes there only then.
QWindow* ModalWindow() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || modal->windowHandle() == nullptr) return nullptr;
  if (!modal->isActiveWindow()) {
    modal->activateWindow();
    if (!QTest::qWaitForWindowActive(modal)) return nullptr;
  }
  return modal->windowHandle();
}

// Clicks button 1 on widget's centre through its window.
bool ClickWidget(QWidget* widget) {
  QWidget* top = widget->window();
  if (top->windowHandle() == nullptr) return false;
  const QPoint at = widget->mapTo(top, widget->rect().center());
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, at);
  return true;
}

}  // namespace

bool PressKeyInModal(Key key) {
  return OnQt([key] {
    QWindow* window = ModalWindow();
    if (window == nullptr) return false;
    QTest::keyClick(window, QtKey(key));
    return true;
  });
}

bool TypeInModal(std::string_view text) {
  return OnQt([text = ToQt(text)] {
    QWindow* window = ModalWindow();
    if (window == nullptr) return false;
    for (QChar c : text) QTest::keyClick(window, c.toLatin1());
    return true;
  });
}

bool ClickButtonInModal(std::string_view text) {
  return OnQt([want = ToQt(text)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return false;
    for (QAbstractButton* b : modal->findChildren<QAbstractButton*>()) {
      if (b->isVisible() && b->text().remove(QLatin1Char('&')) == want) return ClickWidget(b);
    }
    return false;
  });
}

bool MouseDown(Hwnd frame, PointL point, Button button) {
  return MouseAt(frame, point, button, Action::Down);
}
bool MouseUp(Hwnd frame, PointL point, Button button) {
  return MouseAt(frame, point, button, Action::Up);
}
bool MouseDoubleClick(Hwnd frame, PointL point, Button button) {
  return MouseAt(frame, point, button, Action::DoubleClick);
}
bool MouseMove(Hwnd frame, PointL point) {
  return MouseAt(frame, point, Button::One, Action::Move);
}

}  // namespace pm::simulate
