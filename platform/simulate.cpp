#include "platform/simulate.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

#include "platform/detail/frame_widget.h"
#include "platform/detail/qt_app.h"
#include "platform/detail/window_tree.h"

namespace pm::simulate {

using namespace detail;

namespace {

// Runs act on the Qt thread; false when it cannot run or act fails.
bool OnQt(std::function<bool()> act) {
  return CallOnQtThread([act = std::move(act)] { return MResult{act() ? 1u : 0u}; }) != 0;
}

FrameWidget* WidgetOf(Hwnd frame) {
  std::shared_ptr<Window> w = FindWindowQuiet(frame);
  if (!w) return nullptr;
  std::lock_guard lock(TreeMutex());
  return w->isFrame ? w->widget : nullptr;
}

Qt::MouseButton QtButton(Button b) {
  return b == Button::One ? Qt::LeftButton : Qt::RightButton;
}

// The frame's Qt window and point (client coordinates, y upwards) in it.
bool AtClient(Hwnd frame, PointL point, QWindow** window, QPoint* at) {
  FrameWidget* widget = WidgetOf(frame);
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

}  // namespace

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
