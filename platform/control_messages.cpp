// The controls' messages packed in one place: the functions of controls.h.
#include "platform/controls.h"

#include "platform/messages.h"

namespace pm {

// Posted, so the result does not tell whether the command has been carried out.
bool PostCommand(Hwnd hwnd, std::uint16_t command, std::uint16_t source) {
  return PostMsg(hwnd, WM_COMMAND, MpFromShorts(command, 0), MpFromShorts(source, 0));
}

bool PostHelp(Hwnd hwnd, std::uint16_t item, std::uint16_t source) {
  return PostMsg(hwnd, WM_HELP, MpFromShorts(item, 0), MpFromShorts(source, 0));
}

bool SetMenuItemAttribute(Hwnd menu, std::uint16_t item, std::uint16_t attribute, bool on) {
  constexpr std::uint16_t kSearchPullDowns = 1;
  // For MIA_CHECKED (0x2000), on gives 0x2000 and off gives 0xDFFF; the cast drops the upper bits
  // that ~ produces in int.
  const auto values = static_cast<std::uint16_t>(on ? attribute : ~attribute);
  return SendMsg(menu, MM_SETITEMATTR, MpFromShorts(item, kSearchPullDowns),
                 MpFromShorts(attribute, values)) != 0;
}

}  // namespace pm
