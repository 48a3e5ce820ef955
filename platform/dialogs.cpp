// Dialogs built from the templates of the registered resources.
#include "platform/dialogs.h"

#include "platform/detail/resource_registry.h"
#include "platform/detail/thread_state.h"
#include "platform/graphics.h"
#include "platform/messages.h"

namespace pm {

using namespace detail;

Hwnd LoadDlg(Hwnd parent, Hwnd, WindowProc, std::uint32_t id, void*) {
  if (parent != HWND_DESKTOP) {
    SetError(ERR_INVALID_PARAMETER);
    return {};
  }
  if (FindResource(CurrentResources()->dialogs, id) == nullptr) {
    SetError(ERR_RESOURCE_NOT_FOUND);
    return {};
  }
  // Building a dialog from its template comes with the dialogs themselves.
  SetError(ERR_UNSUPPORTED);
  return {};
}

}  // namespace pm
