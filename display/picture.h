// The picture that the client shows (traces, grid, legend and scales), kept as a file.
#pragma once

#include <string>
#include <string_view>

#include "platform/picture.h"

// SVG for a name that ends in ".svg" in any case, PNG for every other name.
pm::PictureFormat PictureFormatForName(std::string_view name);

// Writes the client's pels as drawn so far to path, in the format its name gives. A file
// that cannot be written is reported ("Save Picture" / "Cannot write the picture to
// PATH") and false is returned.
bool SaveClientPicture(const std::string& path);
// The same in the format given, whatever the name.
bool SaveClientPicture(const std::string& path, pm::PictureFormat format);
