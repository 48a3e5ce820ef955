// The frame controls: decorations and icon of the Qt window, the menu bar with a window for
// it and for each pull-down, the accelerators, and the horizontal scroll bar's window.
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QShortcut>
#include <utility>
#include <vector>

#include "platform/controls.h"
#include "platform/detail/control_window.h"
#include "platform/detail/frame_controls.h"
#include "platform/detail/frame_widget.h"
#include "platform/detail/qt_text.h"
#include "platform/detail/resource_registry.h"
#include "platform/messages.h"

namespace pm::detail {

namespace {

// A menu window: the action bar or one pull-down, with the items it holds and the
// pull-downs below it.
class MenuPart : public DesktopPart {
 public:
  // Qt owns the actions, so each pointer turns null when its action is deleted, and lookups must
  // test it. Separators have no entry.
  std::vector<std::pair<std::uint16_t, QPointer<QAction>>> items;
  // Handles rather than pointers, so a pull-down window that is already gone is passed over in
  // Find.
  std::vector<Hwnd> pullDowns;

  // Looks through its own items first, then goes depth first through the pull-downs, so a bar item
  // wins over a pull-down item with the same id, and the first of two duplicates wins. Null when
  // no live action has the id.
  QAction* Find(std::uint16_t id, bool searchPullDowns) const {
    for (const auto& [itemId, action] : items) {
      if (itemId == id && action) return action;
    }
    if (!searchPullDowns) return nullptr;
    for (Hwnd pullDown : pullDowns) {
      if (const auto* part = PartOf<MenuPart>(pullDown)) {
        if (QAction* found = part->Find(id, true)) return found;
      }
    }
    return nullptr;
  }
};

// mp1 holds the item id in its low half and, in its high half, whether to search the pull-downs.
// mp2 holds the mask, and for MM_SETITEMATTR the new values in its high half. With both attributes
// in the mask and only MIA_CHECKED in the values, the item is enabled and checked. An unknown id
// answers 0, which for a query looks the same as an item with none of the attributes asked for.
MResult MenuProc(Hwnd hwnd, Msg msg, MParam mp1, MParam mp2) {
  const auto* part = PartOf<MenuPart>(hwnd);
  if (part == nullptr || (msg != MM_SETITEMATTR && msg != MM_QUERYITEMATTR)) {
    return DefWindowProc(hwnd, msg, mp1, mp2);
  }
  QAction* item = part->Find(LowShort(mp1), HighShort(mp1) != 0);
  if (item == nullptr) return 0;
  const std::uint16_t mask = LowShort(mp2);
  if (msg == MM_QUERYITEMATTR) {
    const std::uint16_t attributes =
        (item->isEnabled() ? 0 : MIA_DISABLED) | (item->isChecked() ? MIA_CHECKED : 0);
    return attributes & mask;
  }
  const std::uint16_t values = HighShort(mp2);
  if (mask & MIA_DISABLED) item->setEnabled((values & MIA_DISABLED) == 0);
  if (mask & MIA_CHECKED) {
    // Only a checked item is checkable, so an unchecked one shows no empty box.
    const bool checked = (values & MIA_CHECKED) != 0;
    // Checkable goes first, because a check mark only takes effect on a checkable action.
    item->setCheckable(checked);
    item->setChecked(checked);
  }
  return 1;
}

class ScrollBarPart : public DesktopPart {
 public:
  explicit ScrollBarPart(ScrollBarWidget* bar) : bar(bar) {}
  QWidget* Widget() const override { return bar; }
  // Turns null if the widget is deleted before this window; ScrollBarProc then leaves its messages
  // to DefWindowProc.
  QPointer<ScrollBarWidget> bar;
};

MResult ScrollBarProc(Hwnd hwnd, Msg msg, MParam mp1, MParam mp2) {
  const auto* part = PartOf<ScrollBarPart>(hwnd);
  ScrollBarWidget* bar = part != nullptr ? part->bar.data() : nullptr;
  if (bar == nullptr) return DefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case SBM_SETSCROLLBAR:
      // The range goes before the position, because Qt clamps a value to the range in force: going
      // from 0..10 to 0..100 with position 50, the other order would leave the bar at 10.
      bar->setRange(SignedLowShort(mp2), SignedHighShort(mp2));
      bar->setValue(SignedLowShort(mp1));
      return 1;
    case SBM_SETPOS:
      bar->setValue(SignedLowShort(mp1));
      return 1;
    case SBM_QUERYPOS:
      // Only the low 16 bits go back, so a position of -1 is answered as 0xFFFF and the caller
      // must read it as a signed short.
      return static_cast<std::uint16_t>(bar->value());
    case SBM_QUERYRANGE:
      return MpFromShorts(static_cast<std::uint16_t>(bar->minimum()),
                          static_cast<std::uint16_t>(bar->maximum()));
    default:
      return DefWindowProc(hwnd, msg, mp1, mp2);
  }
}

const std::shared_ptr<const WindowClass>& MenuClass() {
  static const auto cls = DesktopClass("#menu", &MenuProc);
  return cls;
}

// CustomizeWindowHint switches off Qt's default decorations, so each one wanted has to be added by
// name. FCF_TITLEBAR with FCF_SYSMENU alone gives a title, a system menu and a close button, on a
// tool window.
Qt::WindowFlags DecorationsOf(std::uint32_t flags) {
  Qt::WindowFlags qt = Qt::Window | Qt::CustomizeWindowHint;
  if (flags & FCF_TITLEBAR) qt |= Qt::WindowTitleHint;
  if (flags & FCF_SYSMENU) qt |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (flags & FCF_MINBUTTON) qt |= Qt::WindowMinimizeButtonHint;
  if (flags & FCF_MAXBUTTON) qt |= Qt::WindowMaximizeButtonHint;
  if ((flags & FCF_TASKLIST) == 0) qt |= Qt::Tool;  // a tool window has no task-list entry
  return qt;
}

// Relies on both key ranges being consecutive: VK_F1 + 4 becomes Qt::Key_F5. A key outside F1 to
// F12 gives no value.
std::optional<QKeySequence> KeyOf(std::uint16_t virtualKey) {
  if (virtualKey < VK_F1 || virtualKey > VK_F12) return std::nullopt;
  return QKeySequence(Qt::Key_F1 + (virtualKey - VK_F1));
}

QMenuBar* BuildMenu(Window& frame, const MenuTemplate& menu, FrameWidget* widget) {
  const Hwnd client = frame.client->handle();
  auto* bar = new QMenuBar(widget);
  bar->setNativeMenuBar(false);  // a global menu would take it out of the frame
  auto barPart = std::make_unique<MenuPart>();
  // The bar window takes ownership of the part, so this pointer is good only while that window
  // lives; the loop below fills the part through it.
  MenuPart* barItems = barPart.get();
  const Hwnd barWindow = AddDesktopWindow(&frame, MenuClass(), FID_MENU, "", std::move(barPart));
  std::shared_ptr<Window> barRecord = FindWindowQuiet(barWindow);
  for (const MenuItem& top : menu.actionBar) {
    // An entry without a pull-down is itself a command, sent to the client like any pull-down
    // item.
    if (top.items.empty()) {
      QAction* action = bar->addAction(MnemonicText(top.text));
      ConnectMenuCommand(action, client, top.id);
      barItems->items.emplace_back(top.id, action);
      continue;
    }
    QMenu* pullDown = bar->addMenu(MnemonicText(top.text));
    pullDown->menuAction()->setData(top.id);
    // The title is registered under its own id too, so MenuProc can disable a whole pull-down.
    barItems->items.emplace_back(top.id, pullDown->menuAction());
    auto part = std::make_unique<MenuPart>();
    for (const MenuItem& item : top.items) {
      if (item.separator) {
        pullDown->addSeparator();
        continue;
      }
      QAction* action = pullDown->addAction(MnemonicText(item.text));
      ConnectMenuCommand(action, client, item.id);
      part->items.emplace_back(item.id, action);
    }
    // The part is moved into the window, so it must be filled by now. The bar's window is the
    // parent, and the pull-down's id is that of its title.
    const Hwnd window =
        AddDesktopWindow(barRecord.get(), MenuClass(), top.id, top.text, std::move(part));
    barItems->pullDowns.push_back(window);
    ConnectPullDown(pullDown, client, frame.handle(), top.id, window);
  }
  return bar;
}

}  // namespace

// Finds and checks the menu, accelerators and icon, which share one resource id, before it touches
// the widget, so a false result leaves the frame without half of its controls. The frame must
// already have its widget and client.
bool BuildFrameControls(Window& frame) {
  const std::uint32_t flags = frame.createFlags;
  const std::uint32_t id = frame.resourceId;
  FrameWidget* widget = frame.widget;
  // Held to the end of the function, because menu and keys point into these resources.
  const std::shared_ptr<const Resources> resources = CurrentResources();
  const MenuTemplate* menu = nullptr;
  const AccelTable* keys = nullptr;
  QPixmap icon;
  if (flags & FCF_MENU) {
    menu = FindResource(resources->menus, id);
    if (menu == nullptr) return false;
  }
  if (flags & FCF_ACCELTABLE) {
    keys = FindResource(resources->accelTables, id);
    if (keys == nullptr) return false;
    // Rejecting unknown keys here is what lets the shortcut loop below dereference KeyOf without a
    // test.
    for (const Accelerator& key : keys->keys) {
      if (!KeyOf(key.virtualKey)) return false;
    }
  }
  if (flags & FCF_ICON) {
    const IconResource* image = FindResource(resources->icons, id);
    if (image == nullptr || !icon.loadFromData(reinterpret_cast<const uchar*>(image->image.data()),
                                               static_cast<uint>(image->image.size()))) {
      return false;
    }
  }

  constexpr std::uint32_t kDecorations =
      FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON | FCF_TASKLIST;
  // Qt hides a window when its flags are changed, so the frame has to be shown after this. With
  // none of these flags given, the widget keeps the window flags it has.
  if (flags & kDecorations) widget->setWindowFlags(DecorationsOf(flags));
  if (!icon.isNull()) widget->setWindowIcon(QIcon(icon));
  const Hwnd client = frame.client->handle();
  if (keys != nullptr) {
    for (const Accelerator& key : keys->keys) {
      auto* shortcut = new QShortcut(*KeyOf(key.virtualKey), widget);
      // The key works wherever the focus is inside the active frame window, not just on one
      // widget.
      shortcut->setContext(Qt::WindowShortcut);
      ConnectAccelerator(shortcut, client, key.command);
    }
  }
  QMenuBar* bar = menu != nullptr ? BuildMenu(frame, *menu, widget) : nullptr;
  ScrollBarWidget* scroll = nullptr;
  if (flags & FCF_HORZSCROLL) {
    static const auto scrollClass = DesktopClass("#scrollbar", &ScrollBarProc);
    scroll = new ScrollBarWidget(widget, client);
    AddDesktopWindow(&frame, scrollClass, FID_HORZSCROLL, "",
                     std::make_unique<ScrollBarPart>(scroll));
  }
  if (bar != nullptr || scroll != nullptr) widget->SetBands(bar, scroll);
  return true;
}

}  // namespace pm::detail
