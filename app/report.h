// Posting to the drawing thread, driving both scale windows at once, repainting the client,
// showing help panels, and reporting failures of the window system itself. Every box, ReportError's
// too, goes through the seam of app/message.h.
#pragma once

#include <cstdint>

#include "platform/types.h"

// Queues UM_PAINT, UM_SCALE, UM_SIZE, UM_SCROLL, UM_READOUT, UM_QUIT, UM_BAND or UM_FITY
// to the drawing thread: 0
// when it has no queue yet or the queue is full, and then the caller still owns what
// mp1 carries. Any other number answers 1 and posts nothing.
std::uint32_t PostToDrawing(pm::Msg msg, pm::MParam mp1, pm::MParam mp2);

// UM_SHOW to the X scale, then the Y scale; "WM_PAINT" / "Cannot Show X Scale" or
// "Cannot Show Y Scale" for one that answers 0.
void ShowScales();
// UM_HIDE to the Y scale first, then the X scale: the scales overlap in their corner,
// so the one shown last puts its pels back first ("Cannot Shut Y Scale", then X).
void HideScales();
// Both scales to be repainted whole, X first.
void RepaintScales();
// The whole client to be repainted: its WM_PAINT sends the drawing thread a paint.
void RepaintClient();

// A failure of the window system: a beep, the error text of the main connection in the
// "Error Msg" box (BoxKind::Error), and WM_QUIT to the client so that the main loop ends.
void ReportError();
// The main connection's last error identity (code low, severity high).
std::uint32_t QueryLastError();

// The help instance that panels are shown in: start-up sets it once help is on; null
// (as at first) while help is off.
void SetHelpInstance(pm::Hwnd instance);
pm::Hwnd HelpInstance();
// Shows panel, when help is on; "Help Panel Display" when the library has no such panel.
void ShowHelpPanel(std::uint16_t panel);
