/*
 * Turns Qt's events on a frame, its client, menus, scroll bar and dialogs into messages, and puts
 * the frame's surface on the screen. Input handlers convert coordinates, keys and modifiers, then
 * hand the result to the window layer or post it, so the window procedures decide what happens and
 * Qt's own default (closing, hiding, moving the thumb) is held back. Painting runs the other way:
 * a request from another thread raises a flag, the main thread picks it up, limits it to the
 * screen's refresh rate and lets Qt repaint the dirty part. The surface is shared with drawing
 * threads, so its guard is held wherever its fields are touched. Widgets, and the list of clients
 * behind the present and pointer updates, belong to the main thread.
 */
#include "platform/detail/frame_widget.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QToolTip>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/detail/control_window.h"
#include "platform/detail/frame_host.h"
#include "platform/detail/qt_app.h"
#include "platform/detail/qt_text.h"
#include "platform/detail/tool_tip_areas.h"
#include "platform/detail/window_tree.h"
#include "platform/dialogs.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/params.h"
#include "platform/resource_types.h"
#include "platform/windows.h"

namespace pm::detail {

namespace {

// The client widgets that exist; main thread only.
std::vector<ClientWidget*>& Clients() {
  // The vector is allocated once and not freed, so it is still there for a client widget that is
  // destroyed while the program exits.
  static auto& clients = *new std::vector<ClientWidget*>();
  return clients;
}

// Screen rectangles: ours have y upwards from the screen's bottom, Qt's y downwards.
QRect ToQt(const RectL& r) {
  const std::int32_t screenHeight = ScreenSize().cy;
  // The top edge becomes Qt's y. On a screen 1080 high, yBottom 100 and yTop 300 give y 780 and
  // height 200; FromQt turns these back into 100 and 300.
  return {r.xLeft, screenHeight - r.yTop, r.xRight - r.xLeft, r.yTop - r.yBottom};
}

RectL FromQt(const QRect& g) {
  const std::int32_t screenHeight = ScreenSize().cy;
  return {g.x(), screenHeight - (g.y() + g.height()), g.x() + g.width(), screenHeight - g.y()};
}

// An id without a case, 0 among them, hides the pointer over the client.
Qt::CursorShape CursorOf(std::int32_t sptr) {
  switch (sptr) {
    case SPTR_TEXT:
      return Qt::IBeamCursor;
    case SPTR_WAIT:
      return Qt::WaitCursor;
    case SPTR_MOVE:
      return Qt::SizeAllCursor;
    case SPTR_ARROW:
      return Qt::ArrowCursor;
    default:
      return Qt::BlankCursor;
  }
}

std::uint16_t KeyFlagsOf(Qt::KeyboardModifiers modifiers) {
  return static_cast<std::uint16_t>((modifiers & Qt::ShiftModifier ? KC_SHIFT : 0) |
                                    (modifiers & Qt::ControlModifier ? KC_CTRL : 0) |
                                    (modifiers & Qt::AltModifier ? KC_ALT : 0));
}

// The virtual key of a Qt key, 0 for a key that has none here.
std::uint16_t VirtualKeyOfQt(int key) {
  // Subtracting works because Qt numbers its function keys in a row: Key_F3 is two past Key_F1 and
  // gives VK_F1 + 2.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
    return static_cast<std::uint16_t>(VK_F1 + (key - Qt::Key_F1));
  }
  switch (key) {
    case Qt::Key_Backspace:
      return VK_BACKSPACE;
    case Qt::Key_Escape:
      return VK_ESC;
    case Qt::Key_PageUp:
      return VK_PAGEUP;
    case Qt::Key_PageDown:
      return VK_PAGEDOWN;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    default:
      return 0;
  }
}

// The printable character a key press types, 0 for none. With Ctrl held the window system
// gives control characters (or nothing); the key's own character stands in for them.
std::uint16_t CharacterOf(const QKeyEvent& e) {
  const int key = e.key();
  const bool ctrl = (e.modifiers() & Qt::ControlModifier) != 0;
  // Qt's letter key codes are the upper-case ASCII codes, with or without Shift. Ctrl+A therefore
  // gives 0x41 + 0x20 = 0x61, 'a', and Ctrl+Shift+A gives 0x41, 'A'.
  if (ctrl && key >= Qt::Key_A && key <= Qt::Key_Z) {
    return static_cast<std::uint16_t>((e.modifiers() & Qt::ShiftModifier) ? key : key + 0x20);
  }
  const QString text = e.text();
  // Exactly one UTF-16 unit is accepted: a character outside the basic plane takes two and yields
  // 0. The bounds drop control characters such as those of Enter, Tab and Delete.
  if (text.size() == 1 && text[0].unicode() >= 0x20 && text[0].unicode() != 0x7F) {
    return text[0].unicode();
  }
  // Reached with Ctrl when the text was empty or a control character. Qt's key codes from 0x20 to
  // 0x7E equal the ASCII characters, so the code can stand for the character.
  if (ctrl && key >= 0x20 && key < 0x7F) return static_cast<std::uint16_t>(key);
  return 0;
}

// The local files a drag carries, in its order; none while a modal window blocks the frames.
std::vector<std::string> DroppedPaths(const QDropEvent& e) {
  std::vector<std::string> paths;
  if (QApplication::activeModalWidget() != nullptr || e.mimeData() == nullptr) return paths;
  for (const QUrl& url : e.mimeData()->urls())
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  return paths;
}

// A drop only reads the files: it is taken as a copy, so that the source never removes them.
bool TakeAsCopy(QDropEvent* e) {
  // Refuses the drag when the source does not allow copying or when there is no local file to
  // take. The same test runs on enter, move and drop, so a modal window that opens during the drag
  // still stops it.
  if (!(e->possibleActions() & Qt::CopyAction) || DroppedPaths(*e).empty()) {
    e->ignore();
    return false;
  }
  e->setDropAction(Qt::CopyAction);
  e->accept();
  return true;
}

}  // namespace

ClientWidget::ClientWidget(QWidget* parent, std::shared_ptr<Surface> surface)
    : QWidget(parent), surface_(std::move(surface)) {
  // Qt does not clear the background before painting with these two attributes, so paintEvent has
  // to fill every pixel of the region it is given.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  due_.setSingleShot(true);
  QObject::connect(&due_, &QTimer::timeout, this, [this] { PresentWhenDue(); });
  Clients().push_back(this);
  setMouseTracking(true);           // moves without a button held are mouse messages too
  setFocusPolicy(Qt::StrongFocus);  // the client is the focus window: keys come here
  ShowPointer(static_cast<std::int32_t>(QueryPointer(HWND_DESKTOP).id));
  // The surface learns of its presenter last, when the timer and the client list are ready, and
  // under the guard because other threads read the pointer. The destructor takes it back the same
  // way.
  std::lock_guard lock(surface_->guard);
  surface_->presenter = this;
}

void ClientWidget::ShowPointer(std::int32_t sptr) {
  pointer_ = sptr;
  setCursor(CursorOf(sptr));
}

void ShowPointerOverClients() {
  const auto sptr = static_cast<std::int32_t>(QueryPointer(HWND_DESKTOP).id);
  for (ClientWidget* client : Clients()) client->ShowPointer(sptr);
}

// Translates one mouse event, with the caller naming the messages for the left and the right
// button. A move has no button of its own and stays WM_MOUSEMOVE; other buttons produce no
// message.
void ClientWidget::Mouse(QMouseEvent* e, Msg button1, Msg button2) {
  Msg msg = WM_MOUSEMOVE;
  if (e->type() != QEvent::MouseMove) {
    if (e->button() == Qt::LeftButton) {
      msg = button1;
    } else if (e->button() == Qt::RightButton) {
      msg = button2;
    } else {
      return;
    }
  }
  const QPoint at = e->position().toPoint();
  // Flips y to count up from the bottom row: in a client 100 high, Qt's y 0 becomes 99 and y 99
  // becomes 0.
  MouseFromWindowSystem(Frame(), msg, {at.x(), height() - 1 - at.y()}, KeyFlagsOf(e->modifiers()));
}

Hwnd ClientWidget::Frame() const {
  // The cast holds because a ClientWidget is created by FrameWidget with itself as parent; giving
  // it another parent would break it.
  return static_cast<const FrameWidget*>(parentWidget())->frame();
}

void ClientWidget::wheelEvent(QWheelEvent* e) {
  e->accept();
  const QPoint delta = e->angleDelta();
  // With Alt held some window systems turn the wheel's turn into a horizontal one.
  wheel_ += delta.y() != 0 ? delta.y() : ((e->modifiers() & Qt::AltModifier) ? delta.x() : 0);
  // Fine-grained wheels send parts of a notch, which add up in wheel_. With 120 to a notch, three
  // turns of 50 make 150: one notch is sent and 30 stays for the next event. Division truncates
  // towards zero, so turning the other way works alike.
  const int notches = wheel_ / QWheelEvent::DefaultDeltasPerStep;
  if (notches == 0) return;
  wheel_ -= notches * QWheelEvent::DefaultDeltasPerStep;
  const QPoint at = e->position().toPoint();
  MouseFromWindowSystem(Frame(), WM_MOUSEWHEEL, {at.x(), height() - 1 - at.y()},
                        KeyFlagsOf(e->modifiers()),
                        static_cast<std::int16_t>(std::clamp(notches, -32768, 32767)));
}

void ClientWidget::leaveEvent(QEvent*) {
  PointerLeftFromWindowSystem(Frame());
}

bool ClientWidget::event(QEvent* e) {
  if (e->type() != QEvent::ToolTip) return QWidget::event(e);
  auto* help = static_cast<QHelpEvent*>(e);
  const QPoint at = help->pos();
  // Areas are kept in the client window's coordinates, y upwards, so the position is flipped
  // before the lookup and the area found is flipped back below. With height 200, yTop 50 and
  // yBottom 30 give a Qt rectangle at y 150, 20 high.
  const std::optional<ToolTipArea> area =
      ToolTipAreaAt(WindowFromId(Frame(), FID_CLIENT), {at.x(), height() - 1 - at.y()});
  if (!area) {
    QToolTip::hideText();
    e->ignore();
    return true;
  }
  // Shown while the pointer stays inside the area (Qt's rectangles have y downwards).
  const QRect rect(area->rect.xLeft, height() - area->rect.yTop,
                   area->rect.xRight - area->rect.xLeft, area->rect.yTop - area->rect.yBottom);
  QToolTip::showText(help->globalPos(), ToQt(area->text), this, rect);
  return true;
}

// A key becomes either a virtual key or a character, and the virtual key wins: the character is
// looked up only when there is none. A key that is neither is ignored, which lets Qt offer it to
// the parent widget.
void ClientWidget::keyPressEvent(QKeyEvent* e) {
  const std::uint16_t virtualKey = VirtualKeyOfQt(e->key());
  const std::uint16_t character = virtualKey == 0 ? CharacterOf(*e) : 0;
  if (virtualKey == 0 && character == 0) {
    e->ignore();
    return;
  }
  const auto flags = static_cast<std::uint16_t>(KeyFlagsOf(e->modifiers()) |
                                                (virtualKey != 0 ? KC_VIRTUALKEY : KC_CHAR));
  constexpr std::uint8_t repeat = 1;  // each press, repeated ones too, is a message of its own
  const auto scanCode = static_cast<std::uint8_t>(e->nativeScanCode() & 0xFF);
  // Only the low byte of the native scan code is kept, and KC_SCANCODE is set only when that byte
  // is not zero.
  const auto withScan = static_cast<std::uint16_t>(scanCode != 0 ? flags | KC_SCANCODE : flags);
  KeyFromWindowSystem(Frame(), MpFromKeyFlags(withScan, repeat, scanCode),
                      MpFromKey(character, virtualKey));
}

void ClientWidget::mousePressEvent(QMouseEvent* e) {
  Mouse(e, WM_BUTTON1DOWN, WM_BUTTON2DOWN);
}
void ClientWidget::mouseReleaseEvent(QMouseEvent* e) {
  Mouse(e, WM_BUTTON1UP, WM_BUTTON2UP);
}
void ClientWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  Mouse(e, WM_BUTTON1DBLCLK, WM_BUTTON2DBLCLK);
}
void ClientWidget::mouseMoveEvent(QMouseEvent* e) {
  // The two button messages are not used for a move; Mouse leaves its message at WM_MOUSEMOVE.
  Mouse(e, WM_MOUSEMOVE, WM_MOUSEMOVE);
}

ClientWidget::~ClientWidget() {
  {
    // Clearing the presenter under the guard keeps a drawing thread, which asks for presents while
    // holding it, from calling a widget that is being destroyed. A pending request is dropped with
    // it.
    std::lock_guard lock(surface_->guard);
    surface_->presenter = nullptr;
    surface_->presentRequested = false;
  }
  auto& clients = Clients();
  clients.erase(std::find(clients.begin(), clients.end(), this));
}

void ClientWidget::RequestPresent() {
  // Can run on any thread, so it touches no widget: it raises an atomic flag and wakes the main
  // thread, where ServePresents does the rest.
  asked.store(true);
  QtRequestPresents();
}

void ServePresents() {
  for (ClientWidget* client : Clients()) {
    // The exchange lowers the flag before the present, so a request that arrives meanwhile raises
    // it again and is served on the next round.
    if (client->asked.exchange(false)) client->PresentWhenDue();
  }
}

// Hands the dirty rectangle to Qt, but at most once per refresh interval. A call that comes too
// early starts the single-shot timer, which calls this again; further early calls find the timer
// running and add nothing. Requests made in between are covered by the one present that follows.
void ClientWidget::PresentWhenDue() {
  const auto now = std::chrono::steady_clock::now();
  // Falls back to 60 Hz when there is no screen or its rate is not plausible.
  const double hz =
      screen() != nullptr && screen()->refreshRate() > 1 ? screen()->refreshRate() : 60;
  const auto interval = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(1.0 / hz));
  if (now - lastPresent_ < interval) {
    if (!due_.isActive()) {
      // Rounded up so that the timer does not aim before the interval's end. At 60 Hz, 5 ms after
      // the last present, about 11.67 ms remain and the timer gets 12.
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(lastPresent_ + interval - now);
      due_.start(static_cast<int>(wait.count()));
    }
    return;
  }
  RectL dirty;
  std::int32_t height = 0;
  {
    std::lock_guard lock(surface_->guard);
    // Nothing was asked for since the last present, so lastPresent_ keeps its time and the next
    // request is not delayed.
    if (!surface_->presentRequested) return;
    dirty = surface_->dirty;
    height = surface_->height;
    // The rectangle and the flag are taken together under the guard, so drawing that comes later
    // starts a fresh rectangle and needs a new request.
    surface_->dirty = {};
    surface_->presentRequested = false;
  }
  lastPresent_ = now;
  // Flipped with the surface's height, not the widget's, because paintEvent draws the surface from
  // the widget's top left corner. The two heights can differ during a resize.
  update(QRect(dirty.xLeft, height - dirty.yTop, dirty.xRight - dirty.xLeft,
               dirty.yTop - dirty.yBottom));
}

void ClientWidget::paintEvent(QPaintEvent* e) {
  QPainter painter(this);
  std::lock_guard lock(surface_->guard);
  // The image wraps the surface's pixels without copying them, four bytes each, so the guard must
  // stay held until the last drawImage is done.
  const QImage view(reinterpret_cast<const uchar*>(surface_->pixels.data()), surface_->width,
                    surface_->height, surface_->width * 4, QImage::Format_RGB32);
  for (const QRect& r : e->region()) {
    const QRect inside = r & view.rect();
    if (!inside.isEmpty()) painter.drawImage(inside.topLeft(), view, inside);
    // Where the widget is larger than the surface there are no pixels to show. These parts are
    // painted black, since Qt has not cleared them.
    for (const QRect& outside : (QRegion(r) - QRegion(view.rect()))) {
      painter.fillRect(outside, Qt::black);
    }
  }
  ++presents_;
}

// Qt's parent link owns the client widget, so deleting the frame widget deletes it too. Closing
// the frame does not count as a reason for Qt to end the application.
FrameWidget::FrameWidget(Hwnd frame, std::shared_ptr<Surface> surface)
    : QWidget(nullptr), frame_(frame), client_(new ClientWidget(this, std::move(surface))) {
  setAttribute(Qt::WA_QuitOnClose, false);
  setAcceptDrops(true);  // files from a file manager, anywhere on the frame
  client_->setFocus();   // taken up when the window is first activated
}

void FrameWidget::dragEnterEvent(QDragEnterEvent* e) {
  TakeAsCopy(e);
}

void FrameWidget::dragMoveEvent(QDragMoveEvent* e) {
  TakeAsCopy(e);
}

void FrameWidget::dropEvent(QDropEvent* e) {
  std::vector<std::string> paths = DroppedPaths(*e);
  if (!TakeAsCopy(e)) return;
  FilesFromWindowSystem(frame_, std::move(paths), KeyFlagsOf(e->modifiers()));
}

void FrameWidget::SetBands(QWidget* top, QWidget* bottom) {
  top_ = top;
  bottom_ = bottom;
  if (top_ != nullptr) top_->setParent(this);
  // Becoming children of the frame widget also passes the bands' ownership to it.
  if (bottom_ != nullptr) bottom_->setParent(this);
  Relayout();
}

// The top band is served first, then the bottom band, and the client gets what is left. At height
// 400 with bands of 25 and 16 the client is 359 high from y 25; at height 30 the bottom band is
// cut to 5 and the client to 0, so no height goes negative.
void FrameWidget::Relayout() {
  const int w = width();
  const int h = height();
  const int top = top_ != nullptr ? std::min(top_->sizeHint().height(), h) : 0;
  const int bottom = bottom_ != nullptr ? std::min(bottom_->sizeHint().height(), h - top) : 0;
  if (top_ != nullptr) top_->setGeometry(0, 0, w, top);
  if (bottom_ != nullptr) bottom_->setGeometry(0, h - bottom, w, bottom);
  client_->setGeometry(0, top, w, h - top - bottom);
  FrameBandsChanged(frame_, top, bottom);
}

void FrameWidget::resizeEvent(QResizeEvent*) {
  // The bands' heights are passed on before the new rectangle, so the frame knows them when it
  // takes on its new size.
  Relayout();
  ReportGeometry();
}

void FrameWidget::moveEvent(QMoveEvent*) {
  ReportGeometry();
}

void FrameWidget::closeEvent(QCloseEvent* e) {
  // Ignoring the event keeps the Qt window open; whether the frame goes is up to whoever handles
  // the WM_CLOSE.
  e->ignore();
  PostMsg(frame_, WM_CLOSE, 0, 0);
}

void FrameWidget::ReportGeometry() {
  // Changes made by ApplyFrameWidget came from the frame's window in the first place and are not
  // reported back to it. A hidden widget's geometry is not reported either.
  if (applying_ || !isVisible()) return;
  FrameRectFromWindowSystem(frame_, FromQt(geometry()));
}

FrameWidget* MakeFrameWidget(Hwnd frame, std::shared_ptr<Surface> surface, std::string_view title) {
  auto* widget = new FrameWidget(frame, std::move(surface));
  widget->setWindowTitle(ToQt(title));
  return widget;
}

void DeleteFrameWidget(FrameWidget* widget) {
  delete widget;
}

void ApplyFrameWidget(FrameWidget* widget, const RectL& rect, bool shown, bool activate) {
  // Move and resize events that Qt delivers during the calls below find this set, and
  // ReportGeometry stays quiet.
  widget->applying_ = true;
  const QRect g = ToQt(rect);
  // A frame with an empty rectangle is not shown, even when shown is true, and the widget keeps
  // its former geometry.
  const bool hasSize = !g.isEmpty();
  if (hasSize && widget->geometry() != g) widget->setGeometry(g);
  if (shown && hasSize) {
    if (!widget->isVisible()) widget->show();
    if (activate) {
      if (QGuiApplication::platformName() != QLatin1String("offscreen")) widget->raise();
      widget->activateWindow();
    }
  } else if (widget->isVisible()) {
    widget->hide();
  }
  widget->applying_ = false;
}

FrameWidget* FrameWidgetOf(Hwnd hwnd) {
  // The shared pointer keeps the window alive during the walk, and the tree lock keeps the parent
  // links steady. The walk stops at the nearest frame, which may be hwnd itself, or at a window
  // without a parent, which gives null if it is no frame.
  std::shared_ptr<Window> w = FindWindowQuiet(hwnd);
  if (!w) return nullptr;
  const TreeLock tree;
  const Window* frame = w.get();
  while (frame->parent != nullptr && !frame->isFrame) frame = frame->parent;
  return frame->isFrame ? frame->widget : nullptr;
}

void ConnectMenuCommand(QAction* action, Hwnd client, std::uint16_t id) {
  // PullDownHelp reads the id back from here to know which item F1 is about.
  action->setData(id);
  QObject::connect(action, &QAction::triggered, action, [action, client, id](bool checked) {
    // Choosing a check item leaves its mark as it was: the program sets it (MM_SETITEMATTR).
    if (action->isCheckable()) action->setChecked(!checked);
    PostCommand(client, id, CMDSRC_MENU);
  });
}

namespace {

// F1 over an open pull-down: help for the highlighted item.
class PullDownHelp : public QObject {
 public:
  PullDownHelp(QMenu* menu, Hwnd frame, std::uint16_t id) : QObject(menu), frame_(frame), id_(id) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_F1) {
      return false;
    }
    auto* menu = static_cast<QMenu*>(watched);
    const QAction* item = menu->activeAction();
    // An item without data, or no highlighted item at all, gives the pull-down's own id. The item
    // is looked up before the menu closes, as closing clears the highlight.
    const auto id = item != nullptr && item->data().isValid()
                        ? static_cast<std::uint16_t>(item->data().toUInt())
                        : id_;
    menu->close();  // the help window that opens is the user's next stop
    PostHelp(frame_, id, CMDSRC_MENU);
    return true;
  }

 private:
  Hwnd frame_;
  std::uint16_t id_;
};

}  // namespace

void ConnectPullDown(QMenu* menu, Hwnd client, Hwnd frame, std::uint16_t id, Hwnd menuWindow) {
  QObject::connect(menu, &QMenu::aboutToShow, menu, [client, id, menuWindow] {
    // Sent rather than posted: aboutToShow comes before the menu appears, so the client can still
    // adjust the items that are about to be seen.
    SendMsg(client, WM_INITMENU, MpFromShorts(id, 0), MpFromHandle(menuWindow));
  });
  // Installing a filter does not pass on its ownership; the menu owns this one as its parent.
  menu->installEventFilter(new PullDownHelp(menu, frame, id));
}

void ConnectAccelerator(QShortcut* shortcut, Hwnd client, std::uint16_t command) {
  QObject::connect(shortcut, &QShortcut::activated, shortcut,
                   [client, command] { PostCommand(client, command, CMDSRC_ACCELERATOR); });
}

ScrollBarWidget::ScrollBarWidget(QWidget* parent, Hwnd client)
    : QScrollBar(Qt::Horizontal, parent), client_(client) {
  setRange(0, 0);
  // value() therefore keeps the old position during a drag, and the position shown comes from
  // sliderMoved.
  setTracking(false);  // the value follows a drag only at its release
  setFocusPolicy(Qt::NoFocus);
  setContextMenuPolicy(Qt::NoContextMenu);  // its "Scroll here" would move the thumb silently
  QObject::connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
    switch (action) {
      case SliderSingleStepSub:
        Post(SB_LINELEFT, value());
        break;
      case SliderSingleStepAdd:
        Post(SB_LINERIGHT, value());
        break;
      case SliderPageStepSub:
        Post(SB_PAGELEFT, value());
        break;
      case SliderPageStepAdd:
        Post(SB_PAGERIGHT, value());
        break;
      default:
        // A drag reports itself through sliderMoved and sliderReleased; the action that
        // its release triggers is not reported again.
        return;
    }
    // Qt emits actionTriggered after moving the slider position but before taking it over as the
    // value. From value 10, a line step has put the position at 11; setting it back to 10 leaves
    // the value unchanged.
    setSliderPosition(value());  // the thumb moves when the client says so
  });
  QObject::connect(this, &QAbstractSlider::sliderMoved, this,
                   [this](int position) { Post(SB_SLIDERTRACK, position); });
  // When the release is signalled value() still has the position from before the drag, so the
  // slider's own position is sent.
  QObject::connect(this, &QAbstractSlider::sliderReleased, this,
                   [this] { Post(SB_SLIDERPOSITION, sliderPosition()); });
}

QStyleOptionSlider ScrollBarWidget::StyleOption() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  return option;
}

// Replaces Qt's handling, which would change the value itself. A vertical turn is preferred to a
// horizontal one; 240 posts SB_LINELEFT twice, -120 posts SB_LINERIGHT once.
void ScrollBarWidget::wheelEvent(QWheelEvent* e) {
  const int notches =
      e->angleDelta().y() != 0 ? e->angleDelta().y() / 120 : e->angleDelta().x() / 120;
  for (int i = 0; i < std::abs(notches); ++i)
    Post(notches < 0 ? SB_LINERIGHT : SB_LINELEFT, value());
  e->accept();
}

// The position shares the second parameter with the command and has 16 bits, so the bar's range
// has to stay within 0 to 65535.
void ScrollBarWidget::Post(std::uint16_t command, int position) {
  PostMsg(client_, WM_HSCROLL, MpFromShorts(FID_HORZSCROLL, 0),
          MpFromShorts(static_cast<std::uint16_t>(position), command));
}

DialogWidget::DialogWidget(QWidget* owner) : QDialog(owner) {
  setAttribute(Qt::WA_QuitOnClose, false);
}

// QDialog calls this for Escape. The base version is not called, so the dialog stays visible until
// the command is handled. Bind must have set dialog_ by then.
void DialogWidget::reject() {
  PostCommand(dialog_, DID_CANCEL, CMDSRC_OTHER);
}

void DialogWidget::closeEvent(QCloseEvent* e) {
  // QDialog's own handler would reject the dialog; ignoring the event here leaves it open and
  // yields WM_CLOSE instead of a cancel command.
  e->ignore();
  PostMsg(dialog_, WM_CLOSE, 0, 0);
}

FileDialogWidget::FileDialogWidget(QWidget* owner) : QFileDialog(owner) {
  setAttribute(Qt::WA_QuitOnClose, false);
  setOption(QFileDialog::DontUseNativeDialog);  // the same dialog everywhere, with our button
}

void FileDialogWidget::AddHelpButton() {
  // The button box is a child only of the dialog that Qt draws itself, which the constructor asks
  // for. Without one no button is added.
  auto* buttons = findChild<QDialogButtonBox*>();
  if (buttons == nullptr) return;
  QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
  QObject::connect(help, &QPushButton::clicked, help,
                   [this] { PostHelp(dialog_, DID_HELP_PB, CMDSRC_PUSHBUTTON); });
}

void FileDialogWidget::Finish(bool accepted) {
  finishing_ = true;
  // The qualified call goes straight to Qt's version. While finishing_ is set, a call of done that
  // Qt makes in turn passes through as well instead of posting another command.
  QFileDialog::done(accepted ? Accepted : Rejected);
  finishing_ = false;
}

// Qt ends the dialog through this virtual method, whichever way the user chose. Outside Finish the
// result only becomes a command, and the dialog stays open.
void FileDialogWidget::done(int result) {
  if (finishing_) {
    QFileDialog::done(result);
    return;
  }
  const std::uint16_t id = result == Accepted ? DID_OK : DID_CANCEL;
  PostCommand(dialog_, id, CMDSRC_PUSHBUTTON);
}

void ConnectPushButton(QAbstractButton* button, Hwnd dialog, std::uint16_t id) {
  QObject::connect(button, &QAbstractButton::clicked, button,
                   [dialog, id] { PostCommand(dialog, id, CMDSRC_PUSHBUTTON); });
}

void ConnectEntryField(QLineEdit* field, Hwnd item) {
  // textEdited is emitted for the user's edits and not for setText, so text that the program puts
  // into the field does not come back as typed.
  QObject::connect(field, &QLineEdit::textEdited, field,
                   [item](const QString& text) { TextFromUser(item, text.toStdString()); });
}

void SetFrameWidgetTitle(FrameWidget* widget, std::string_view title) {
  widget->setWindowTitle(ToQt(title));
}

}  // namespace pm::detail
