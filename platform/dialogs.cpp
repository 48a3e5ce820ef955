// Dialogs built from the templates of the registered resources, as Qt dialogs whose items
// are windows with the templates' ids.
#include "platform/dialogs.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

#include "platform/controls.h"
#include "platform/detail/control_window.h"
#include "platform/detail/dialog_part.h"
#include "platform/detail/dialog_units.h"
#include "platform/detail/frame_widget.h"
#include "platform/detail/modal_loop.h"
#include "platform/detail/qt_app.h"
#include "platform/detail/qt_text.h"
#include "platform/detail/resource_registry.h"
#include "platform/detail/text_copy.h"
#include "platform/messages.h"

namespace pm {

using namespace detail;

namespace {

// Items show their window's text; each kind in its own way.
class LabelPart : public DesktopPart {
 public:
  explicit LabelPart(QLabel* label) : label_(label) {}
  void ShowText(std::string_view text) override {
    if (label_) label_->setText(ToQt(text));
  }
  QWidget* Widget() const override { return label_; }

 private:
  // Qt deletes the label along with its dialog widget; the guarded pointer then turns null and
  // ShowText does nothing.
  QPointer<QLabel> label_;
};

// Serves check boxes and push buttons alike; CheckBoxProc reaches the button through it to read
// and set the check state.
class ButtonPart : public DesktopPart {
 public:
  explicit ButtonPart(QAbstractButton* button) : button_(button) {}
  void ShowText(std::string_view text) override {
    if (button_) button_->setText(MnemonicText(text));
  }
  QWidget* Widget() const override { return button_; }
  QAbstractButton* button() const { return button_; }

 private:
  QPointer<QAbstractButton> button_;
};

// A single-line entry field that shows its text from the start: a Qt line edit scrolls to
// its cursor, which setText and the select-all on Tab leave at the end, so a text longer
// than the field would show only its end ("00.000" for "  100.000").
class EntryFieldWidget : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  void SetTextFromStart(const QString& text) {
    setText(text);
    setCursorPosition(0);
  }

 protected:
  void focusInEvent(QFocusEvent* event) override {
    QLineEdit::focusInEvent(event);
    // The whole text stays selected, with the cursor at its start.
    const int length = static_cast<int>(text().size());
    // A negative length selects backwards: for the nine characters of "  100.000", setSelection(9,
    // -9) selects them all and leaves the cursor at 0. A partial selection or none is left alone,
    // so a click that sets the cursor keeps its place.
    if (length > 0 && selectedText().size() == length) setSelection(length, -length);
  }
};

class EntryFieldPart : public DesktopPart {
 public:
  EntryFieldPart(EntryFieldWidget* field, std::uint16_t limit) : field_(field), limit_(limit) {}
  void ShowText(std::string_view text) override {
    if (!field_) return;
    // The limit is for typing: a longer text set by the program is shown whole, so that
    // what is read back is what was set.
    const QString shown = ToQt(text);
    // With a limit of 8, a text of 12 characters raises the maximum to 12, and a following text of
    // 5 brings it back to 8. This must come before the text is set, because a line edit cuts what
    // exceeds its maximum.
    field_->setMaxLength(std::max<int>(limit_, static_cast<int>(shown.size())));
    field_->SetTextFromStart(shown);
  }
  QWidget* Widget() const override { return field_; }

 private:
  QPointer<EntryFieldWidget> field_;
  std::uint16_t limit_;
};

// The check state lives in the Qt button alone. Where the button is gone, both messages answer 0
// and setting has no effect.
MResult CheckBoxProc(Hwnd hwnd, Msg msg, MParam mp1, MParam mp2) {
  auto* part = PartOf<ButtonPart>(hwnd);
  QAbstractButton* box = part != nullptr ? part->button() : nullptr;
  switch (msg) {
    case BM_QUERYCHECK:
      return box != nullptr && box->isChecked() ? 1 : 0;
    case BM_SETCHECK: {
      // Read before the change, as BM_SETCHECK answers the former state.
      const MResult was = box != nullptr && box->isChecked() ? 1 : 0;
      if (box != nullptr) box->setChecked(LowShort(mp1) != 0);
      return was;
    }
    default:
      return DefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// The classes are made on the first call and shared by the items of all dialogs. Static texts take
// the default branch.
std::shared_ptr<const WindowClass> ItemClass(ControlKind kind) {
  static const auto label = DesktopClass("#static", &DefWindowProc);
  static const auto entry = DesktopClass("#entryfield", &DefWindowProc);
  static const auto check = DesktopClass("#checkbox", &CheckBoxProc);
  static const auto push = DesktopClass("#pushbutton", &DefWindowProc);
  switch (kind) {
    case ControlKind::EntryField:
      return entry;
    case ControlKind::CheckBox:
      return check;
    case ControlKind::PushButton:
      return push;
    default:
      return label;
  }
}

// An entry field's margin lies around the rectangle of its text, as the templates expect:
// the field grows by its frame and the room its line edit keeps around the text.
QRect WithMarginAround(const QLineEdit* field, const QRect& text) {
  const int frame = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field);
  const int across = frame + 2;  // a line edit keeps two pels clear left and right of its text
  // Half the height the line edit wants beyond its font, rounded up. With a frame of 1, a size
  // hint 24 high and a font 15 high, across is 3 and up is 5, so a text rectangle of 100 by 15 at
  // (50, 40) becomes a field of 106 by 25 at (47, 35).
  const int up = (field->sizeHint().height() - field->fontMetrics().height() + 1) / 2;
  return text.adjusted(-across, -up, across, up);
}

// Makes item c of the dialog: its Qt control, placed from the lower-left corner, and its
// window.
void AddItem(Window* dialog, DialogWidget* widget, const DialogControl& c, const DialogUnits& u,
             int height) {
  // Templates count y upwards from the bottom, Qt downwards from the top. In a dialog 200 pels
  // high, an item 24 high and 20 above the bottom gets its top at 200 - 20 - 24 = 156.
  QRect place(u.X(c.x), height - u.Y(c.y) - u.Y(c.cy), u.X(c.cx), u.Y(c.cy));
  std::unique_ptr<DesktopPart> part;
  QWidget* control = nullptr;
  QPushButton* push = nullptr;
  EntryFieldWidget* field = nullptr;
  switch (c.kind) {
    case ControlKind::StaticText: {
      auto* label = new QLabel(widget);
      label->setTextFormat(Qt::PlainText);
      control = label;
      part = std::make_unique<LabelPart>(label);
      break;
    }
    case ControlKind::EntryField:
      field = new EntryFieldWidget(widget);
      field->setFrame((c.style & CTL_MARGIN) != 0);
      // Needs the field itself, since the margin depends on its style and font; a field without a
      // frame keeps the template's rectangle.
      if (field->hasFrame()) place = WithMarginAround(field, place);
      control = field;
      part = std::make_unique<EntryFieldPart>(field, c.textLimit);
      break;
    case ControlKind::CheckBox: {
      auto* box = new QCheckBox(widget);
      control = box;
      part = std::make_unique<ButtonPart>(box);
      break;
    }
    case ControlKind::PushButton:
      push = new QPushButton(widget);
      push->setDefault((c.style & CTL_DEFAULT) != 0);
      control = push;
      part = std::make_unique<ButtonPart>(push);
      break;
  }
  control->setGeometry(place);
  // Entry fields can be reached with Tab whatever the template says; other controls without
  // CTL_TABSTOP still take the focus by a click.
  control->setFocusPolicy((c.style & CTL_TABSTOP) != 0 || c.kind == ControlKind::EntryField
                              ? Qt::StrongFocus
                              : Qt::ClickFocus);
  if (c.kind == ControlKind::StaticText) control->setFocusPolicy(Qt::NoFocus);
  // The text is shown while the part is still at hand; the next call gives the part away to the
  // window.
  part->ShowText(c.text);
  const Hwnd item = AddDesktopWindow(dialog, ItemClass(c.kind), c.id, c.text, std::move(part));
  if (push != nullptr) ConnectPushButton(push, dialog->handle(), c.id);
  // Unlike a push button, which is connected to the dialog's handle and its own id, a field is
  // connected to its own window, so this has to follow AddDesktopWindow.
  if (field != nullptr) ConnectEntryField(field, item);
}

}  // namespace

void DialogPart::Show() {
  // Set even when the widget is gone, so that GetDlgMsg does not call Show again for each message.
  shown = true;
  if (!widget) return;
  // Qt applies a change of modality only when a window is next shown, so it is set before show.
  widget->setWindowModality(Qt::ApplicationModal);
  widget->show();
  widget->activateWindow();
}

// Only records the result and hides the widget; the modal loop ends when GetDlgMsg finds the
// dialog over.
void DialogPart::Dismiss(std::uint32_t value) {
  dismissed = true;
  result = value;
  if (widget) widget->hide();
}

DialogPart::~DialogPart() {
  // The owner's frame widget, as Qt parent, may have deleted the dialog widget already; the
  // pointer is null then and the delete does nothing.
  delete widget.data();
}

std::shared_ptr<const WindowClass> detail::DialogClass(WindowProc proc, WindowProc byDefault) {
  return DesktopClass("#dialog", proc != nullptr ? proc : byDefault);
}

// A destroyed dialog counts as over too, otherwise its modal loop would wait for a dismissal that
// cannot come.
bool detail::DialogOver(Hwnd dialog) {
  const DialogPart* part = PartOf<DialogPart>(dialog);
  return part == nullptr || part->dismissed;
}

Hwnd LoadDlg(Hwnd parent, Hwnd owner, WindowProc proc, std::uint32_t id, void* createParams) {
  if (parent != HWND_DESKTOP) {
    SetError(ERR_INVALID_PARAMETER);
    return {};
  }
  ThreadState& ts = ThreadState::Current();
  if (!ts.RunsQt()) {
    SetError(ERR_NO_WINDOW_SYSTEM);
    return {};
  }
  // Held until the function returns, because the template and its controls are read from it
  // throughout.
  const std::shared_ptr<const Resources> resources = CurrentResources();
  const DialogTemplate* t = FindResource(resources->dialogs, id);
  if (t == nullptr) {
    SetError(ERR_RESOURCE_NOT_FOUND);
    return {};
  }
  auto* widget = new DialogWidget(owner ? FrameWidgetOf(owner) : nullptr);
  widget->setWindowTitle(ToQt(t->title));
  const DialogUnits u = DialogUnits::Of(QFontMetrics(widget->font()));
  const QSize size(u.X(t->cx), u.Y(t->cy));
  widget->setFixedSize(size);
  // The template places the dialog's lower edge from the bottom of the screen, while move takes
  // the top. On a screen 1080 high, a dialog 300 high and 100 above the bottom goes to 1080 - 100
  // - 300 = 680.
  widget->move(u.X(t->x), ScreenSize().cy - u.Y(t->y) - size.height());

  auto part = std::make_unique<DialogPart>();
  part->widget = widget;
  const Hwnd dialog = AddDesktopWindow(nullptr, DialogClass(proc, &DefDlgProc), t->frameId,
                                       t->title, std::move(part), owner);
  widget->Bind(dialog);
  std::shared_ptr<Window> w = FindWindowQuiet(dialog);
  for (const DialogControl& c : t->controls) AddItem(w.get(), widget, c, u, size.height());
  // Sent when all items exist and the dialog is still hidden, so the procedure can fill them in
  // before anything is seen.
  SendMsg(dialog, WM_INITDLG, 0, MpFromPtr(createParams));
  return dialog;
}

std::uint32_t ProcessDlg(Hwnd dialog) {
  DialogPart* start = PartOf<DialogPart>(dialog);
  if (start == nullptr) {
    SetError(ERR_INVALID_HWND);
    return DID_ERROR;
  }
  // A dialog dismissed before runs again.
  start->shown = start->dismissed = false;
  const Hab hab = ThreadState::Current().hab();
  Qmsg m;
  while (GetDlgMsg(dialog, &m)) DispatchMsg(hab, m);
  // Looked up again rather than reusing start: a dispatched message may have destroyed the dialog
  // and its part.
  const DialogPart* part = PartOf<DialogPart>(dialog);
  return part != nullptr ? part->result : DID_ERROR;
}

bool GetDlgMsg(Hwnd dialog, Qmsg* qmsg) {
  DialogPart* part = PartOf<DialogPart>(dialog);
  if (part == nullptr || qmsg == nullptr) return false;
  // A dismissed dialog is not shown again here; ProcessDlg clears both flags first when it runs
  // one anew.
  if (!part->shown && !part->dismissed) part->Show();
  while (GetMsgUnless(qmsg, [dialog] { return DialogOver(dialog); })) {
    if (qmsg->msg != WM_QUIT) return true;
    // Kept aside until the dialog is over. Put back at once, it would be the next message taken
    // here, again and again.
    if (DialogPart* p = PartOf<DialogPart>(dialog)) p->quit = *qmsg;
  }
  if (DialogPart* p = PartOf<DialogPart>(dialog); p != nullptr && p->quit) {
    // The exchange empties the slot, so a further call after the end does not post the same
    // WM_QUIT twice.
    RepostQuit(*std::exchange(p->quit, std::nullopt));
  }
  return false;
}

bool DismissDlg(Hwnd dialog, std::uint32_t result) {
  DialogPart* part = PartOf<DialogPart>(dialog);
  if (part == nullptr) {
    SetError(ERR_INVALID_HWND);
    return false;
  }
  part->Dismiss(result);
  return true;
}

MResult DefDlgProc(Hwnd dialog, Msg msg, MParam mp1, MParam mp2) {
  switch (msg) {
    case WM_COMMAND:
      // The command's id becomes the result: a button with id DID_OK makes ProcessDlg answer 1.
      DismissDlg(dialog, LowShort(mp1));
      return 0;
    case WM_CLOSE:
      // Closing takes the same way as a Cancel button, so a dialog's own procedure can handle both
      // under WM_COMMAND.
      PostCommand(dialog, DID_CANCEL, CMDSRC_OTHER);
      return 0;
    default:
      return DefWindowProc(dialog, msg, mp1, mp2);
  }
}

bool SetDlgItemText(Hwnd dialog, std::uint16_t id, std::string_view text) {
  return SetWindowText(WindowFromId(dialog, id), text);
}

std::int32_t QueryDlgItemText(Hwnd dialog, std::uint16_t id, std::span<char> buffer) {
  const Hwnd item = WindowFromId(dialog, id);
  if (!item) {
    SetError(ERR_INVALID_HWND);
    // The buffer is treated as for an empty text instead of being left with its former contents.
    return CopyText({}, buffer);
  }
  return CopyText(QueryWindowText(item), buffer);
}

MResult SendDlgItemMsg(Hwnd dialog, std::uint16_t id, Msg msg, MParam mp1, MParam mp2) {
  const Hwnd item = WindowFromId(dialog, id);
  // The 0 for a missing item looks the same as a real answer of 0, such as that of an unchecked
  // box to BM_QUERYCHECK.
  return item ? SendMsg(item, msg, mp1, mp2) : 0;
}

namespace {

// Accepts a part of any kind. Null, with the error recorded, covers both a window without a part
// and a part whose control Qt has deleted.
QWidget* ItemWidget(Hwnd item) {
  const DesktopPart* part = PartOf<DesktopPart>(item);
  QWidget* widget = part != nullptr ? part->Widget() : nullptr;
  if (widget == nullptr) SetError(ERR_INVALID_HWND);
  return widget;
}

}  // namespace

std::int32_t QueryItemTextRoom(Hwnd item) {
  QWidget* widget = ItemWidget(item);
  if (widget == nullptr) return 0;
  if (auto* box = qobject_cast<QCheckBox*>(widget)) {
    // What the box needs besides its text: its size hint with the text it has, less that
    // text's width.
    const int text = box->fontMetrics().horizontalAdvance(QString(box->text()).remove('&'));
    return box->width() - (box->sizeHint().width() - text);
  }
  return widget->contentsRect().width();
}

std::int32_t QueryItemTextWidth(Hwnd item, std::string_view text) {
  QWidget* widget = ItemWidget(item);
  return widget != nullptr ? widget->fontMetrics().horizontalAdvance(ToQt(text)) : 0;
}

bool SetItemToolTip(Hwnd item, std::string_view text) {
  QWidget* widget = ItemWidget(item);
  if (widget != nullptr) widget->setToolTip(ToQt(text));
  // On false, ItemWidget has already recorded ERR_INVALID_HWND.
  return widget != nullptr;
}

}  // namespace pm
