/*
 * Posts to the drawing thread, drives the two scale windows, shows help panels and reports
 * failures. The drawing queue and the scale handles are atomics in `App`, loaded afresh on each
 * call. A failed send to a scale only shows a box, while ReportError also asks the main loop to
 * end.
 */
#include "app/report.h"

#include "app/app_state.h"
#include "app/message.h"
#include "platform/control.h"
#include "platform/messages.h"
#include "platform/windows.h"

namespace {

pm::Hwnd hwndHelp;  // main thread only

// A send to a scale, with the box when it answers 0.
void SendToScale(pm::Hwnd scale, pm::Msg msg, const char* failure) {
  if (pm::SendMsg(scale, msg, 0, 0) == 0) ShowMessage("WM_PAINT", failure);
}

}  // namespace

std::uint32_t PostToDrawing(pm::Msg msg, pm::MParam mp1, pm::MParam mp2) {
  const pm::Hmq queue = App.hmqDraw.load(std::memory_order_acquire);
  if (!queue) return 0;
  switch (msg) {
    case UM_PAINT:
    case UM_SCALE:
    case UM_SIZE:
    case UM_SCROLL:
    case UM_QUIT:
    case UM_READOUT:
    case UM_BAND:
    case UM_FITY:
    case UM_DRAWN:
      return pm::PostQueueMsg(queue, msg, mp1, mp2) ? 1 : 0;
    // A new drawing message must be added to the cases above. Here it would be dropped while the
    // caller hears success, and a record released on that answer, as in PostScale, would leak.
    default:
      return 1;
  }
}

void ShowScales() {
  SendToScale(App.hwndXScale.load(), UM_SHOW, "Cannot Show X Scale");
  SendToScale(App.hwndYScale.load(), UM_SHOW, "Cannot Show Y Scale");
}

void HideScales() {
  SendToScale(App.hwndYScale.load(), UM_HIDE, "Cannot Shut Y Scale");
  SendToScale(App.hwndXScale.load(), UM_HIDE, "Cannot Shut X Scale");
}

void RepaintScales() {
  if (!pm::InvalidateRect(App.hwndXScale.load(), nullptr, false))
    ShowMessage("Paint Scales", "Cannot Invalidate X Region");
  if (!pm::InvalidateRect(App.hwndYScale.load(), nullptr, false))
    ShowMessage("PaintScales", "Unable to force Y update");
}

void RepaintClient() {
  pm::InvalidateRect(App.hwndClient, nullptr, false);
}

void ReportError() {
  pm::Beep(100, 10);
  // With no error information, or before both windows exist, the box is left out, but the request
  // to quit below is still made.
  if (const auto info = pm::GetErrorInfo(App.habMain)) {
    if (App.hwndFrame && App.hwndClient) ShowBox({BoxKind::Error, "Error Msg", info->text.c_str()});
  }
  // Without a client (its creation failed) the loop is still asked to end.
  if (!pm::PostMsg(App.hwndClient, pm::WM_QUIT, 0, 0) && App.hmqMain)
    pm::PostQueueMsg(App.hmqMain, pm::WM_QUIT, 0, 0);
}

std::uint32_t QueryLastError() {
  return pm::GetLastError(App.habMain);
}

void SetHelpInstance(pm::Hwnd instance) {
  hwndHelp = instance;
}

pm::Hwnd HelpInstance() {
  return hwndHelp;
}

void ShowHelpPanel(std::uint16_t panel) {
  if (!hwndHelp) return;
  // A nonzero answer means failure here, the reverse of SendToScale, where 0 does.
  if (pm::SendMsg(hwndHelp, pm::HM_DISPLAY_HELP, panel, pm::HM_RESOURCEID) != 0) {
    ShowMessage("Help Panel Display", "Cannot Send Message");
    QueryLastError();
  }
}
