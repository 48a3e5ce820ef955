// What the desktop half keeps beside a window of the Qt thread: the Qt objects of a dialog,
// a dialog item, a menu, the scroll bar or a help instance. A part is made before its window
// is published and is used and deleted on the Qt thread only, when the window goes.
#pragma once

#include <string_view>

class QWidget;

namespace pm::detail {

class DesktopPart {
 public:
  virtual ~DesktopPart() = default;
  // The window's text was set (SetWindowText): the Qt object shows it.
  virtual void ShowText(std::string_view) {}
  // The Qt widget that stands for the window, for what tests look at.
  virtual QWidget* Widget() const { return nullptr; }
};

}  // namespace pm::detail
