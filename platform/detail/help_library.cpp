/*
 * Reads a help library's text in one pass over its lines and fills a map of panels.
 * ParseHelpLibrary keeps a pointer to the panel being read: a header line finishes that panel and
 * opens the next, and other lines join its body. The first broken rule ends the parse with a
 * message and no library, even if earlier panels were sound.
 */
#include "platform/detail/help_library.h"

#include <charconv>

namespace pm::detail {

namespace {

constexpr std::string_view kPanel = ":panel";

std::string_view Trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

bool Fail(std::string* error, std::size_t line, const char* rule) {
  if (error != nullptr) *error = "line " + std::to_string(line) + ": " + rule;
  return false;
}

// A ":panel ID TITLE" line into its id and title.
bool ParseHeader(std::string_view line, std::uint16_t* id, std::string* title) {
  std::string_view rest = Trimmed(line.substr(kPanel.size()));
  unsigned value = 0;
  // from_chars stops at the first character that is no digit, so ":panel 12 Fonts" gives 12 and
  // leaves " Fonts"; "12x" is refused below, and 70000 fits the unsigned but not the id.
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  if (ec != std::errc() || value == 0 || value > 0xFFFF) return false;
  rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
  if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t') return false;
  *id = static_cast<std::uint16_t>(value);
  *title = std::string(Trimmed(rest));
  return true;
}

void Finish(HelpPanel* panel) {
  while (!panel->body.empty() && (panel->body.back() == '\n' || panel->body.back() == ' ')) {
    panel->body.pop_back();
  }
  panel->html = panel->body.find('<') != std::string::npos;
}

}  // namespace

std::optional<HelpLibrary> ParseHelpLibrary(std::string_view text, std::string* error) {
  HelpLibrary library;
  HelpPanel* current = nullptr;
  std::size_t number = 0;
  while (!text.empty()) {
    const auto cut = text.find('\n');
    std::string_view line = text.substr(0, cut);
    text.remove_prefix(cut == std::string_view::npos ? text.size() : cut + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.substr(0, kPanel.size()) == kPanel) {
      std::uint16_t id = 0;
      std::string title;
      if (!ParseHeader(line, &id, &title)) {
        Fail(error, number, "a :panel line needs an id from 1 to 65535, then its title");
        return std::nullopt;
      }
      if (current != nullptr) Finish(current);
      auto [it, added] = library.panels.try_emplace(id, HelpPanel{std::move(title), {}, false});
      if (!added) {
        Fail(error, number, "the panel id is used twice");
        return std::nullopt;
      }
      // Map nodes stay where they are as others are added, so the pointer holds until the next
      // header.
      current = &it->second;
    } else if (current != nullptr) {
      // Blank lines before a body's first text are dropped, those inside it kept; Finish trims the
      // ones at its end.
      if (!current->body.empty() || !Trimmed(line).empty()) {
        current->body.append(line).push_back('\n');
      }
    } else if (!Trimmed(line).empty() && line.front() != '#') {
      Fail(error, number, "text before the first :panel line");
      return std::nullopt;
    }
  }
  if (current == nullptr) {
    Fail(error, number, "the library holds no panel");
    return std::nullopt;
  }
  Finish(current);
  return library;
}

}  // namespace pm::detail
