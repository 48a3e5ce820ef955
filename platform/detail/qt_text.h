// Texts between our UTF-8 strings and Qt's.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace pm::detail {

inline QString ToQt(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

inline std::string FromQt(const QString& s) {
  return s.toStdString();
}

// A menu or button text with "~" before its mnemonic letter ("~~" a tilde) as Qt writes it,
// with "&" before the letter ("&&" an ampersand).
inline QString MnemonicText(std::string_view s) {
  QString out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '~') {
      if (i + 1 < s.size() && s[i + 1] == '~') {
        out += QLatin1Char('~');
        ++i;
      } else {
        out += QLatin1Char('&');
      }
    } else if (s[i] == '&') {
      out += QLatin1String("&&");
    } else {
      // Whole UTF-8 sequences go through together.
      std::size_t n = 1;
      while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
      out += ToQt(s.substr(i, n));
      i += n - 1;
    }
  }
  return out;
}

}  // namespace pm::detail
