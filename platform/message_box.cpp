// Message boxes: shown by the main thread, asked for on any thread.
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <string>
#include <utility>
#include <vector>

#include "platform/detail/frame_widget.h"
#include "platform/detail/modal_loop.h"
#include "platform/detail/qt_app.h"
#include "platform/detail/qt_text.h"
#include "platform/detail/thread_state.h"
#include "platform/dialogs.h"
#include "platform/messages.h"

namespace pm {

using namespace detail;

namespace {

// A null text marks a standard button, whose label Qt supplies; ShowBox tests text, not standard,
// to choose between the addButton overloads.
struct BoxButton {
  QMessageBox::StandardButton standard;  // NoButton: a button of its own text
  const char* text;
  std::uint32_t answer;
};

// The buttons of a style's button set, in order.
std::vector<BoxButton> ButtonsOf(std::uint32_t style) {
  const BoxButton ok{QMessageBox::Ok, nullptr, MBID_OK};
  const BoxButton cancel{QMessageBox::Cancel, nullptr, MBID_CANCEL};
  const BoxButton retry{QMessageBox::Retry, nullptr, MBID_RETRY};
  const BoxButton yes{QMessageBox::Yes, nullptr, MBID_YES};
  const BoxButton no{QMessageBox::No, nullptr, MBID_NO};
  const BoxButton enter{QMessageBox::NoButton, "Enter", MBID_ENTER};
  // The low four bits pick one set, so they are compared as a number and not as separate flags; a
  // value with no case here gets the lone OK button.
  switch (style & 0x000F) {
    case MB_OKCANCEL:
      return {ok, cancel};
    case MB_RETRYCANCEL:
      return {retry, cancel};
    case MB_ABORTRETRYIGNORE:
      return {{QMessageBox::Abort, nullptr, MBID_ABORT},
              retry,
              {QMessageBox::Ignore, nullptr, MBID_IGNORE}};
    case MB_YESNO:
      return {yes, no};
    case MB_YESNOCANCEL:
      return {yes, no, cancel};
    case MB_CANCEL:
      return {cancel};
    case MB_ENTER:
      return {enter};
    case MB_ENTERCANCEL:
      return {enter, cancel};
    default:
      return {ok};
  }
}

QMessageBox::Icon IconOf(std::uint32_t style) {
  switch (style & 0x00F0) {
    case MB_ICONQUESTION:
      return QMessageBox::Question;
    case MB_CUAWARNING:
      return QMessageBox::Warning;
    case MB_ICONASTERISK:
      return QMessageBox::Information;
    case MB_CUACRITICAL:
      return QMessageBox::Critical;
    default:
      return QMessageBox::NoIcon;
  }
}

// On the Qt thread: shows the box, modal to the application, and waits for its answer.
std::uint32_t ShowBox(Hwnd owner, const std::string& text, const std::string& caption,
                      std::uint32_t style) {
  // The box lives on the heap: its owner's Qt window may go while the box waits, and takes
  // the box with it.
  QPointer<QMessageBox> box =
      new QMessageBox(IconOf(style), ToQt(caption), ToQt(text), QMessageBox::NoButton,
                      owner ? FrameWidgetOf(owner) : nullptr);
  // Left to itself, Qt guesses the format, and a text holding something like <b> would be shown as
  // markup instead of as written.
  box->setTextFormat(Qt::PlainText);
  box->setWindowModality(Qt::ApplicationModal);
  std::vector<std::pair<QAbstractButton*, std::uint32_t>> answers;
  for (const BoxButton& b : ButtonsOf(style)) {
    QPushButton* button = b.text != nullptr ? box->addButton(b.text, QMessageBox::AcceptRole)
                                            : box->addButton(b.standard);
    answers.emplace_back(button, b.answer);
  }
  // The third hex digit is the zero-based place of the default button: with MB_YESNO, 0x0100 gives
  // 1, the No button. A place beyond the set, such as 2 there, sets no default and leaves the
  // choice to Qt.
  const std::size_t defaultIndex = (style & 0x0F00) >> 8;
  if (defaultIndex < answers.size()) {
    box->setDefaultButton(static_cast<QPushButton*>(answers[defaultIndex].first));
  }
  bool finished = false;
  // The lambda writes to a local variable of this call. With the box as context the connection
  // goes when the box does, and the box is deleted before a normal return.
  QObject::connect(box, &QMessageBox::finished, box, [&finished] { finished = true; });
  box->show();
  // The second condition ends the wait when the box is destroyed with its owner, since finished
  // may then never become true.
  RunModalLoop([&] { return finished || box.isNull(); });
  // This test has to come before any further use of box, because the buttons in answers are its
  // children and have gone with it.
  if (box.isNull()) return MBID_ERROR;
  std::uint32_t answer = MBID_ERROR;
  for (const auto& [button, id] : answers) {
    if (button == box->clickedButton()) answer = id;
  }
  // Without an owner nothing else would delete the box. It goes only after clickedButton has been
  // read.
  delete box.data();
  return answer;
}

}  // namespace

std::uint32_t MessageBox(Hwnd parent, Hwnd owner, std::string_view text, std::string_view caption,
                         std::uint16_t, std::uint32_t style) {
  if (parent != HWND_DESKTOP) {
    SetError(ERR_INVALID_PARAMETER);
    return MBID_ERROR;
  }
  // The closure owns copies of both strings, so it does not depend on the caller's views while it
  // is handed to the Qt thread.
  const MResult answer =
      CallOnQtThread([owner, text = std::string(text), caption = std::string(caption), style] {
        return MResult{ShowBox(owner, text, caption, style)};
      });
  // Zero is taken to mean that no box was shown, so a button whose answer was 0 would be reported
  // as a failure.
  if (answer == 0) {
    SetError(ERR_NO_WINDOW_SYSTEM);
    return MBID_ERROR;
  }
  return static_cast<std::uint32_t>(answer);
}

}  // namespace pm
