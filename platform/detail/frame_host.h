// The frames' Qt windows as the rest of the layer sees them, without Qt's headers. All of
// it runs on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/detail/surface.h"
#include "platform/types.h"

namespace pm::detail {

class FrameWidget;

FrameWidget* MakeFrameWidget(Hwnd frame, std::shared_ptr<Surface> surface, std::string_view title);
void DeleteFrameWidget(FrameWidget* widget);
// Gives the Qt window the frame's rectangle (on the screen, y upwards), shows or hides it,
// and activates it when asked.
void ApplyFrameWidget(FrameWidget* widget, const RectL& rect, bool shown, bool activate);
void SetFrameWidgetTitle(FrameWidget* widget, std::string_view title);
// Shows the pointer that QueryPointer answers over every frame's client.
void ShowPointerOverClients();

// Presents the surfaces that asked for it since the last time.
void ServePresents();

// The other way, implemented with the windows: the window system moved or sized a frame's
// Qt window (a user's resize, a window manager's placement), or the frame controls above
// and below the client changed their heights.
void FrameRectFromWindowSystem(Hwnd frame, const RectL& rect);
void FrameBandsChanged(Hwnd frame, std::int32_t topBand, std::int32_t bottomBand);
// A mouse message (WM_MOUSEMOVE, WM_BUTTON*, WM_MOUSEWHEEL) over a frame's client at point
// (client pels, y upwards), with the KC_ flags of the moment and, for the wheel, its
// notches: posted to the capture window or the window under the point, after a
// WM_MOUSELEAVE to the window the pointer was over before (input.h).
void MouseFromWindowSystem(Hwnd frame, Msg msg, PointL point, std::uint16_t flags,
                           std::int16_t notches = 0);
// The pointer left a frame's client (onto its frame controls or off the frame).
void PointerLeftFromWindowSystem(Hwnd frame);
// Files dropped on a frame, with the KC_ flags held: WM_DROPFILES to its client.
void FilesFromWindowSystem(Hwnd frame, std::vector<std::string> paths, std::uint16_t flags);
// A key that no accelerator took, in a frame: WM_CHAR to its client with these parameters.
void KeyFromWindowSystem(Hwnd frame, MParam mp1, MParam mp2);

}  // namespace pm::detail
