/*
 * Looks at live windows from the outside and reports what they hold and show: pels, frame and
 * dialog widgets, menus, the clipboard and help text. Pels come either from a surface or bitmap,
 * read under its guard, or from the screen itself. The dialog, clipboard and help queries go
 * through AskQt and so run on the Qt thread, while the functions that start from FrameWidgetOf
 * touch the widget directly on the calling thread, which Qt allows only on its GUI thread. A few
 * functions act instead of asking: they repaint, close or resize a frame, or rest the pointer on
 * it. Positions count y from the bottom, so they are flipped wherever Qt counts from the top.
 */
#include "platform/probe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTextBrowser>
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <functional>

#include "platform/controls.h"
#include "platform/detail/control_window.h"
#include "platform/detail/dialog_units.h"
#include "platform/detail/frame_widget.h"
#include "platform/detail/presentation_space.h"
#include "platform/detail/qt_app.h"
#include "platform/detail/qt_text.h"
#include "platform/dialogs.h"

namespace pm::probe {

using namespace detail;

namespace {

// Takes 64-bit coordinates so that a caller can add an origin to a point without overflow before
// the range check. The mask drops the top byte: 0xFF123456 answers 0x123456.
std::optional<std::uint32_t> PelAt(const Canvas& c, std::int64_t x, std::int64_t y) {
  if (x < 0 || y < 0 || x >= c.width || y >= c.height) return std::nullopt;
  return c.Row(static_cast<std::int32_t>(y))[x] & 0xFFFFFF;
}

// Runs ask on the Qt thread, where the widgets are, and answers what it found.
template <class T>
std::optional<T> AskQt(const std::function<std::optional<T>()>& ask) {
  // The lambda writes here by reference, so the answer is good only because the call has finished
  // when CallOnQtThread returns. If ask never ran, it stays empty. The MResult only satisfies the
  // call's signature and is not read.
  std::optional<T> answer;
  CallOnQtThread([&] {
    answer = ask();
    return MResult{1};
  });
  return answer;
}

// A box without an icon falls to the default case.
std::uint32_t IconBits(QMessageBox::Icon icon) {
  switch (icon) {
    case QMessageBox::Question:
      return MB_ICONQUESTION;
    case QMessageBox::Warning:
      return MB_CUAWARNING;
    case QMessageBox::Information:
      return MB_ICONASTERISK;
    case QMessageBox::Critical:
      return MB_CUACRITICAL;
    default:
      return MB_NOICON;
  }
}

// Where a line edit draws its text: inside its frame and its text margins, less the two
// pels that Qt's line control keeps clear on either side.
QRect LineEditTextArea(const QLineEdit* field) {
  // QLineEdit's own initStyleOption is protected, so the option is filled by hand. These fields
  // must match what the field draws with, or the style answers a different rectangle.
  QStyleOptionFrame option;
  option.initFrom(field);
  option.lineWidth = field->hasFrame()
                         ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field)
                         : 0;
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  const QRect contents =
      field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
  const QMargins margins = field->textMargins();
  // Contents 100 pels wide with text margins of 3 on either side leave 94, and then 90 for the
  // text.
  return contents.marginsRemoved(margins).adjusted(2, 0, -2, 0);
}

}  // namespace

// The point is relative to the window, and the origin shifts it onto the surface. Only the
// surface's edges limit it: a point beyond the window but still on the surface answers the pel
// found there.
std::optional<std::uint32_t> SurfacePixel(Hwnd hwnd, PointL point) {
  std::shared_ptr<Window> w = FindWindowQuiet(hwnd);
  if (!w || !w->surface) return std::nullopt;
  std::lock_guard guard(w->surface->guard);
  if (!w->place.drawable) return std::nullopt;
  return PelAt(w->surface->GetCanvas(), std::int64_t{point.x} + w->place.origin.x,
               std::int64_t{point.y} + w->place.origin.y);
}

std::optional<std::uint32_t> BitmapPixel(Hbm hbm, PointL point) {
  std::shared_ptr<Bitmap> bitmap = Bitmaps().Find(hbm.id);
  if (!bitmap) return std::nullopt;
  // Held throughout, so the bitmap's selection cannot change between finding its presentation
  // space and reading the pel.
  std::lock_guard selection(BitmapSelection());
  std::shared_ptr<Ps> ps =
      bitmap->selectedIn != 0 ? PresentationSpaces().Find(bitmap->selectedIn) : nullptr;
  // Declared after ps so that it is destroyed before it: the mutex is unlocked while the
  // presentation space still exists. It stays unlocked when the bitmap is selected nowhere.
  std::unique_lock<std::mutex> guard;
  if (ps) guard = std::unique_lock(ps->Guard());
  return PelAt(bitmap->GetCanvas(), point.x, point.y);
}

bool PresentNow(Hwnd frame) {
  FrameWidget* widget = FrameWidgetOf(frame);
  if (widget == nullptr || !widget->isVisible()) return false;
  // A window just shown paints nothing until the window system has exposed it.
  for (int i = 0; i < 1000 && !widget->windowHandle()->isExposed(); ++i) {
    // Each round handles pending events for about a millisecond at most and may return sooner, so
    // the loop is bounded by its 1000 rounds rather than by a fixed time.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  // The loop also ends when its rounds run out, so exposure is checked again.
  if (!widget->windowHandle()->isExposed()) return false;
  // Repaint paints before it returns, where update would only queue a paint event.
  widget->client()->repaint();
  return true;
}

std::string ToolTipAt(Hwnd frame, PointL at) {
  FrameWidget* widget = FrameWidgetOf(frame);
  if (widget == nullptr) return {};
  QWidget* client = widget->client();
  // A tip shown before goes only after a delay: gone at once here, so that what shows
  // after the rest is this rest's.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->objectName() == QLatin1String("qtooltip_label") && top->isVisible()) top->close();
  // With a client 100 pels high, y 0 from the bottom is row 99 from the top.
  const QPoint local(at.x, client->height() - 1 - at.y);
  QHelpEvent rest(QEvent::ToolTip, local, client->mapToGlobal(local));
  // The event is delivered directly, so the client has answered it by the next line. With no tip
  // shown, the result is an empty string.
  QApplication::sendEvent(client, &rest);
  return QToolTip::isVisible() ? FromQt(QToolTip::text()) : std::string();
}

// A frame without a widget answers 0, the same as one that has presented nothing yet.
std::uint64_t PresentCount(Hwnd frame) {
  FrameWidget* widget = FrameWidgetOf(frame);
  return widget != nullptr ? widget->client()->PresentCount() : 0;
}

// Reads what is on the screen, where SurfacePixel reads what was drawn to the surface; the two can
// differ until the client has painted.
std::optional<std::uint32_t> PresentedPixel(Hwnd frame, PointL point) {
  FrameWidget* widget = FrameWidgetOf(frame);
  if (widget == nullptr || widget->screen() == nullptr || !widget->isVisible()) return std::nullopt;
  const QWidget* client = widget->client();
  if (point.x < 0 || point.y < 0 || point.x >= client->width() || point.y >= client->height()) {
    return std::nullopt;
  }
  // The grab counts from the top left of the frame widget, so the client's place in it is added.
  // For a client at y 20 that is 100 high, point y 0 is row 119.
  const QPixmap grabbed = widget->screen()->grabWindow(
      widget->winId(), client->x() + point.x, client->y() + client->height() - 1 - point.y, 1, 1);
  // A platform may refuse to hand out screen contents; the pixmap is then null.
  if (grabbed.isNull()) return std::nullopt;
  return grabbed.toImage().pixel(0, 0) & 0xFFFFFF;
}

bool SaveSurfaceImage(Hwnd frame, std::string_view path) {
  std::shared_ptr<Window> w = FindWindowQuiet(frame);
  if (!w || !w->surface) return false;
  QImage copy;
  {
    std::lock_guard guard(w->surface->guard);
    const Surface& s = *w->surface;
    // The QImage only wraps the surface's pixels, so the deep copy must be made while the guard is
    // held. The slower file writing then happens after its release.
    copy = QImage(reinterpret_cast<const uchar*>(s.pixels.data()), s.width, s.height, s.width * 4,
                  QImage::Format_RGB32)
               .copy();
  }
  return copy.save(ToQt(path), "PNG");
}

bool CloseFrameWidget(Hwnd frame) {
  FrameWidget* widget = FrameWidgetOf(frame);
  if (widget == nullptr) return false;
  // Sends a close event, which the widget may refuse. The answer true means that there was a
  // widget, not that it has closed.
  widget->close();
  return true;
}

bool ResizeFrameWidget(Hwnd frame, SizeL size) {
  FrameWidget* widget = FrameWidgetOf(frame);
  if (widget == nullptr) return false;
  // This is the size of the whole widget, including anything beside the client, but not the window
  // manager's border.
  widget->resize(size.cx, size.cy);
  return true;
}

std::optional<FrameWidgetState> QueryFrameWidget(Hwnd frame) {
  FrameWidget* widget = FrameWidgetOf(frame);
  if (widget == nullptr) return std::nullopt;
  const QRect g = widget->geometry();
  // Turns Qt's top-down rectangle around: on a screen 1000 high, a widget at y 100 and 300 high
  // has its bottom at 600 and its top at 900.
  const std::int32_t screenHeight = ScreenSize().cy;
  FrameWidgetState state{
      widget->isVisible(),
      {g.x(), screenHeight - (g.y() + g.height()), g.x() + g.width(), screenHeight - g.y()},
      widget->windowTitle().toStdString(),
      widget->isActiveWindow()};
  const Qt::WindowFlags f = widget->windowFlags();
  if (f & Qt::WindowTitleHint) state.decorations |= FCF_TITLEBAR;
  if (f & Qt::WindowSystemMenuHint) state.decorations |= FCF_SYSMENU;
  if (f & Qt::WindowMinimizeButtonHint) state.decorations |= FCF_MINBUTTON;
  if (f & Qt::WindowMaximizeButtonHint) state.decorations |= FCF_MAXBUTTON;
  // The window type is a value within a mask, not a flag. Qt::Tool shares bits with Qt::Window, so
  // a plain bit test would also match ordinary windows.
  if ((f & Qt::WindowType_Mask) != Qt::Tool) state.decorations |= FCF_TASKLIST;
  state.icon = !widget->windowIcon().isNull();
  // The menu bar and the scroll bar count when they exist as children, even if hidden.
  state.menuBar = widget->findChild<QMenuBar*>() != nullptr;
  state.scrollBar = widget->findChild<QScrollBar*>() != nullptr;
  return state;
}

std::int32_t ClientPointer(Hwnd frame) {
  FrameWidget* widget = FrameWidgetOf(frame);
  return widget != nullptr ? widget->client()->Pointer() : 0;
}

// Searches the menu bar's own entries and the items directly in their pull-downs, no deeper. The
// first item with the id wins.
std::optional<MenuItemState> QueryMenuItem(Hwnd frame, std::uint16_t id) {
  FrameWidget* widget = FrameWidgetOf(frame);
  QMenuBar* bar = widget != nullptr ? widget->findChild<QMenuBar*>() : nullptr;
  if (bar == nullptr) return std::nullopt;
  for (QAction* top : bar->actions()) {
    QList<QAction*> all{top};
    if (top->menu() != nullptr) all += top->menu()->actions();
    for (QAction* a : all) {
      // Items without data, such as separators, must be skipped first: an invalid QVariant
      // converts to 0 and would match id 0.
      if (!a->data().isValid() || a->data().toUInt() != id) continue;
      return MenuItemState{FromQt(a->text()), a->isEnabled(),
                           a->menu() != nullptr && a->menu()->isVisible(),
                           a->isCheckable() && a->isChecked()};
    }
  }
  return std::nullopt;
}

std::optional<ScrollBarState> QueryScrollBar(Hwnd frame) {
  FrameWidget* widget = FrameWidgetOf(frame);
  QScrollBar* bar = widget != nullptr ? widget->findChild<QScrollBar*>() : nullptr;
  if (bar == nullptr) return std::nullopt;
  // The slider position follows the thumb during a drag, even when the bar's value is not updated
  // until release.
  return ScrollBarState{bar->minimum(), bar->maximum(), bar->sliderPosition()};
}

std::optional<ModalWindowState> QueryModalWindow() {
  return AskQt<ModalWindowState>([]() -> std::optional<ModalWindowState> {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return std::nullopt;
    ModalWindowState state;
    state.title = FromQt(modal->windowTitle());
    state.applicationModal = modal->windowModality() == Qt::ApplicationModal;
    // The owner is filled in only when the modal widget's parent is a frame widget; otherwise it
    // keeps its default.
    if (auto* frame = dynamic_cast<FrameWidget*>(modal->parentWidget())) {
      state.ownerFrame = frame->frame();
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      state.kind = ModalWindowState::Kind::MessageBox;
      state.text = FromQt(box->text());
      state.icon = IconBits(box->icon());
    } else if (qobject_cast<QFileDialog*>(modal) != nullptr) {
      state.kind = ModalWindowState::Kind::FileDialog;
    } else if (auto* dialog = dynamic_cast<DialogWidget*>(modal)) {
      // The kind keeps its default here, as it does for a modal widget of any other type.
      state.dialog = dialog->dialog();
    }
    // Buttons in the order the user sees them, left to right.
    QList<QPushButton*> buttons = modal->findChildren<QPushButton*>();
    // Buttons may sit in nested containers, so their positions are mapped to the modal widget
    // before they are compared.
    std::sort(buttons.begin(), buttons.end(), [&](QPushButton* a, QPushButton* b) {
      return a->mapTo(modal, QPoint()).x() < b->mapTo(modal, QPoint()).x();
    });
    for (QPushButton* b : buttons) {
      if (!b->isVisibleTo(modal)) continue;
      // The text is the button's raw text, with any & that marks its mnemonic.
      state.buttons.push_back(FromQt(b->text()));
      if (b->isDefault()) state.defaultButton = FromQt(b->text());
    }
    return state;
  });
}

std::optional<DialogState> QueryDialog(Hwnd dialog) {
  return AskQt<DialogState>([dialog]() -> std::optional<DialogState> {
    const DesktopPart* part = PartOf<DesktopPart>(dialog);
    const QWidget* widget = part != nullptr ? part->Widget() : nullptr;
    if (widget == nullptr) return std::nullopt;
    // Derived from the widget's own font, so the units change with it.
    const DialogUnits units = DialogUnits::Of(QFontMetrics(widget->font()));
    const QRect g = widget->geometry();
    const std::int32_t screenHeight = ScreenSize().cy;
    return DialogState{
        widget->isVisible(),
        FromQt(widget->windowTitle()),
        {g.x(), screenHeight - (g.y() + g.height()), g.x() + g.width(), screenHeight - g.y()},
        {units.charWidth, units.charHeight}};
  });
}

std::optional<DialogItemState> QueryDialogItem(Hwnd dialog, std::uint16_t id) {
  return AskQt<DialogItemState>([dialog, id]() -> std::optional<DialogItemState> {
    const DesktopPart* part = PartOf<DesktopPart>(WindowFromId(dialog, id));
    const QWidget* widget = part != nullptr ? part->Widget() : nullptr;
    if (widget == nullptr) return std::nullopt;
    DialogItemState state;
    const QRect g = widget->geometry();
    // An item's rectangle is relative to its parent widget. With a parent 200 high, an item at y
    // 150 and 20 high has its bottom at 30 and its top at 50.
    const int height = widget->parentWidget()->height();
    state.rect = {g.x(), height - (g.y() + g.height()), g.x() + g.width(), height - g.y()};
    state.toolTip = FromQt(widget->toolTip());
    if (auto* label = qobject_cast<const QLabel*>(widget)) state.text = FromQt(label->text());
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
      state.text = FromQt(button->text());
      state.checked = button->isChecked();
    }
    if (auto* push = qobject_cast<const QPushButton*>(widget)) state.isDefault = push->isDefault();
    if (auto* field = qobject_cast<const QLineEdit*>(widget)) {
      state.text = FromQt(field->text());
      state.maxLength = field->maxLength();
      const QRect area = LineEditTextArea(field);
      const int middle = area.center().y();
      auto* asked = const_cast<QLineEdit*>(field);  // the query changes nothing
      // The cursor positions nearest the two ends of the text area tell which part of the text is
      // in view, so a text that is too long shows as a range short of its length.
      state.firstShown = asked->cursorPositionAt(QPoint(area.left(), middle));
      state.lastShown = asked->cursorPositionAt(QPoint(area.right(), middle));
      // The width needed is the text's plus all that surrounds the text area. A text of 80 in a
      // field 120 wide with an area of 108 needs 92.
      state.needed = {
          field->fontMetrics().horizontalAdvance(field->text()) + (field->width() - area.width()),
          field->sizeHint().height()};
    } else if (auto* push = qobject_cast<const QPushButton*>(widget)) {
      // Filled by hand for the same reason as in LineEditTextArea. The default flag matters
      // because a style may give a default button a different contents rectangle.
      QStyleOptionButton option;
      option.initFrom(push);
      option.features =
          push->isDefault() ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
      const QRect contents =
          push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
      // The & is not drawn, so it is left out of the measured text. A text of 50 in a button 90
      // wide with contents of 74 needs 66.
      state.needed = {push->fontMetrics().horizontalAdvance(push->text().remove('&')) +
                          (push->width() - contents.width()),
                      push->fontMetrics().height() + (push->height() - contents.height())};
    } else {
      // Any other kind of widget is taken at its own size hint.
      state.needed = {widget->sizeHint().width(), widget->sizeHint().height()};
    }
    return state;
  });
}

std::optional<FileDialogState> QueryFileDialog() {
  return AskQt<FileDialogState>([]() -> std::optional<FileDialogState> {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* model = dialog != nullptr ? dialog->findChild<QFileSystemModel*>() : nullptr;
    // The names are read from the dialog's file system model, so a dialog without one answers
    // nothing.
    if (model == nullptr) return std::nullopt;
    FileDialogState state;
    state.directory = FromQt(dialog->directory().absolutePath());
    state.nameFilter = FromQt(dialog->selectedNameFilter());
    for (const QString& filter : dialog->nameFilters()) state.nameFilters.push_back(FromQt(filter));
    const QModelIndex root = model->index(dialog->directory().absolutePath());
    // QFileSystemModel loads directories in the background, so these are the rows it has so far; a
    // query made right after opening may find fewer.
    for (int row = 0; row < model->rowCount(root); ++row) {
      state.names.push_back(FromQt(model->fileName(model->index(row, 0, root))));
    }
    // Sorted by string value, so the result does not depend on the order the view shows.
    std::sort(state.names.begin(), state.names.end());
    state.okText = FromQt(dialog->labelText(QFileDialog::Accept));
    if (auto* buttons = dialog->findChild<QDialogButtonBox*>()) {
      state.helpButton = buttons->button(QDialogButtonBox::Help) != nullptr;
    }
    return state;
  });
}

std::string ClipboardText() {
  // An empty clipboard and a question that was never answered both give an empty string.
  return AskQt<std::string>([]() -> std::optional<std::string> {
           return FromQt(QGuiApplication::clipboard()->text());
         })
      .value_or("");
}

bool SetClipboardText(std::string_view text) {
  // The closure owns a copy of the text, so it does not depend on the caller's view. The answer
  // true means that the call ran on the Qt thread.
  return AskQt<bool>([s = std::string(text)]() -> std::optional<bool> {
           QGuiApplication::clipboard()->setText(ToQt(s));
           return true;
         })
      .value_or(false);
}

std::optional<HelpWindowState> QueryHelpWindow(Hwnd help) {
  return AskQt<HelpWindowState>([help]() -> std::optional<HelpWindowState> {
    const DesktopPart* part = PartOf<DesktopPart>(help);
    const auto* browser =
        part != nullptr ? qobject_cast<const QTextBrowser*>(part->Widget()) : nullptr;
    if (browser == nullptr) return std::nullopt;
    // In selected text Qt separates paragraphs with U+2029, while the plain text uses newlines, so
    // a selection over several paragraphs does not match the plain text character for character.
    return HelpWindowState{browser->isVisible(), FromQt(browser->windowTitle()),
                           FromQt(browser->toPlainText()),
                           FromQt(browser->textCursor().selectedText())};
  });
}

}  // namespace pm::probe
