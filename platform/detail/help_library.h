// The help library's format (help.h) read into its panels. Pure C++, no Qt.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pm::detail {

struct HelpPanel {
  std::string title;
  std::string body;
  bool html = false;  // the body holds a "<": HTML; else plain paragraphs
};

struct HelpLibrary {
  std::map<std::uint16_t, HelpPanel> panels;
};

// The panels of a library's text; nothing, with the line and the rule it breaks in error,
// when the text breaks the format.
std::optional<HelpLibrary> ParseHelpLibrary(std::string_view text, std::string* error);

}  // namespace pm::detail
