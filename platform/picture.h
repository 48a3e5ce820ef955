// Pictures of what a window shows, kept as files.
#pragma once

#include <string_view>

#include "platform/types.h"

namespace pm {

enum class PictureFormat { Png, Svg };

// GpiSaveBitmap-like: writes the pels that show of a window on its frame's surface (its
// whole rectangle, children included, as drawn so far) to path, as a PNG file or as an
// SVG file that holds those pels as one image at their own size. Any thread. False, with
// ERR_INVALID_HWND for a window on no surface and ERR_PICTURE_NOT_WRITTEN for a file
// that cannot be written.
bool SaveWindowPicture(Hwnd hwnd, std::string_view path, PictureFormat format);

}  // namespace pm
