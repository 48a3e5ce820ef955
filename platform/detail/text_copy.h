// Copying text into a caller's buffer the way the window services do.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

namespace pm::detail {

// Copies text into buffer, cut to at most buffer.size() - 1 bytes without splitting a UTF-8
// character, and ends it with a zero; answers the bytes copied.
inline std::int32_t CopyText(std::string_view text, std::span<char> buffer) {
  if (buffer.empty()) return 0;
  std::size_t n = std::min(text.size(), buffer.size() - 1);
  if (n < text.size()) {
    // A cut inside a character goes back to the character's first byte.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  std::copy_n(text.data(), n, buffer.data());
  buffer[n] = '\0';
  return static_cast<std::int32_t>(n);
}

}  // namespace pm::detail
