// The windows of the desktop half: dialogs and their items, menus, the scroll bar, help
// instances. Each is a window of the calling thread (the Qt thread) with a part holding its
// Qt objects; its procedure reaches the part through PartOf.
#pragma once

#include <memory>
#include <string>

#include "platform/detail/desktop_part.h"
#include "platform/detail/window_tree.h"

namespace pm::detail {

// Makes a visible window of the calling thread, with its class, id, text and part: a child
// of parent, or a top-level window (parent null) owned by owner. Answers its handle.
Hwnd AddDesktopWindow(Window* parent, std::shared_ptr<const WindowClass> cls, std::uint16_t id,
                      std::string text, std::unique_ptr<DesktopPart> part, Hwnd owner = {});

// A class of the desktop half's windows: not registered, so no program can make one.
std::shared_ptr<const WindowClass> DesktopClass(const char* name, WindowProc proc);

// The part of a living window of the calling thread, when it is a T; null otherwise. Valid
// until the window is destroyed.
template <class T>
T* PartOf(Hwnd hwnd) {
  std::shared_ptr<Window> w = FindWindowQuiet(hwnd);
  if (!w || !w->hasPart || !w->owner->IsCurrent()) return nullptr;
  return dynamic_cast<T*>(w->part.get());
}

// The user changed the text of a control (an entry field): the window's text follows,
// without showing it again.
void TextFromUser(Hwnd hwnd, std::string text);

}  // namespace pm::detail
