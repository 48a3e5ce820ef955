/*
 * Builds the windows of the desktop half directly, without a registered class, and publishes each
 * in the window table, its parent's children and its thread's set.
 */
#include "platform/detail/control_window.h"

namespace pm::detail {

Hwnd AddDesktopWindow(Window* parent, std::shared_ptr<const WindowClass> cls, std::uint16_t id,
                      std::string text, std::unique_ptr<DesktopPart> part, Hwnd owner) {
  ThreadState& ts = ThreadState::Current();
  auto w = std::make_shared<Window>();
  w->owner = ts.shared_from_this();
  w->cls = std::move(cls);
  w->childId = id;
  w->text = std::move(text);
  w->visible = true;
  w->ownerHwnd = owner;
  w->hasPart = part != nullptr;
  w->part = std::move(part);
  // Publishes the window, so its class, text and part must be in place before this.
  w->id = Windows().Add(w);
  const TreeLock tree;
  if (parent != nullptr) {
    w->parent = parent;
    parent->children.push_back(w);
    // An owner passed by the caller wins over the parent.
    if (!w->ownerHwnd) w->ownerHwnd = parent->handle();
  }
  ts.windows.insert(w->id);
  return w->handle();
}

std::shared_ptr<const WindowClass> DesktopClass(const char* name, WindowProc proc) {
  return std::make_shared<const WindowClass>(WindowClass{name, proc, 0});
}

void TextFromUser(Hwnd hwnd, std::string text) {
  std::shared_ptr<Window> w = FindWindowQuiet(hwnd);
  // The window may already be gone; the text is then dropped.
  if (!w) return;
  const TreeLock tree;
  w->text = std::move(text);
}

}  // namespace pm::detail
