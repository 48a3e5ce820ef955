// What a dialog's window keeps of its Qt dialog and of its modal loop (dialogs.h); the file
// dialog's extends it.
#pragma once

#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/detail/desktop_part.h"
#include "platform/detail/window_tree.h"
#include "platform/dialogs.h"

namespace pm::detail {

class DialogPart : public DesktopPart {
 public:
  ~DialogPart() override;  // deletes the Qt dialog
  // Shows the dialog, modal to the application.
  virtual void Show();
  // Ends the modal loop with result and hides the dialog.
  virtual void Dismiss(std::uint32_t result);
  QWidget* Widget() const override { return widget; }

  QPointer<QDialog> widget;
  bool shown = false;
  bool dismissed = false;
  std::uint32_t result = DID_ERROR;
  std::optional<Qmsg> quit;  // a WM_QUIT that the dialog's loop took, put back at its end
};

// The class of one dialog window: its procedure, or byDefault when it has none.
std::shared_ptr<const WindowClass> DialogClass(WindowProc proc, WindowProc byDefault);

// Whether a dialog's modal loop is over: the dialog was dismissed, or its window went.
bool DialogOver(Hwnd dialog);

}  // namespace pm::detail
