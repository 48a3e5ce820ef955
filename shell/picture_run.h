// Writing the plot's picture without a display: `tracely --png FILE.png [--size WxH] DATA...`
// or `--svg FILE.svg`. The data are read as Files > Open reads the first file and Import
// the others, each after the previous read has ended; the picture is written once
// everything asked for has been drawn, and the program ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/picture.h"
#include "platform/types.h"

struct PictureOptions {
  std::string path;  // the picture file
  pm::PictureFormat format = pm::PictureFormat::Png;
  std::optional<pm::SizeL> size;  // of the client; none: as the first window's
};

// A command line as far as pictures go. With neither --png nor --svg it asks for no
// picture and the rest of the line is not looked at.
struct PictureCommandLine {
  std::optional<PictureOptions> picture;
  std::vector<std::string> files;  // the data files, in order
  std::string error;               // a line for stderr; non-empty means exit 2
};
PictureCommandLine ParsePictureCommandLine(const std::vector<std::string>& args);

// "WxH" with both from 1 to 16384 pels; none for anything else.
std::optional<pm::SizeL> ParsePictureSize(const std::string& text);

// The whole run: Qt's offscreen platform, every message on stderr as "caption: text", the
// data read, the picture written, the end. 0, or 1 when a message was shown or the
// picture could not be written (what could be drawn is still written).
int RunPicture(const PictureOptions& options, const std::vector<std::string>& files);
