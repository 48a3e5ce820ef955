/*
 * Picks a picture format from a file name and has the platform write the client window in it,
 * telling the user when that fails.
 */
#include "display/picture.h"

#include <algorithm>
#include <cctype>

#include "app/app_state.h"
#include "app/message.h"

pm::PictureFormat PictureFormatForName(std::string_view name) {
  constexpr std::string_view kSvg = ".svg";
  // For a shorter name the subtraction below would wrap round.
  if (name.size() < kSvg.size()) return pm::PictureFormat::Png;
  const std::string_view end = name.substr(name.size() - kSvg.size());
  // Only the name's side is lowered, as kSvg is in lower case already; the cast keeps tolower
  // defined for bytes above 127.
  const bool svg = std::equal(end.begin(), end.end(), kSvg.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
  return svg ? pm::PictureFormat::Svg : pm::PictureFormat::Png;
}

bool SaveClientPicture(const std::string& path) {
  return SaveClientPicture(path, PictureFormatForName(path));
}

bool SaveClientPicture(const std::string& path, pm::PictureFormat format) {
  if (pm::SaveWindowPicture(App.hwndClient, path, format)) return true;
  const std::string text = "Cannot write the picture to " + path;
  ShowMessage("Save Picture", text.c_str());
  return false;
}
