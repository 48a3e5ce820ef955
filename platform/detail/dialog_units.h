// Dialog units to pels for the font a dialog uses.
#pragma once

#include <QFontMetrics>
#include <QString>
#include <algorithm>

namespace pm::detail {

// A quarter of the character width across and an eighth of the character height up. The
// character width is the letters' mean advance, rounded up: a font's own average leans on
// its narrow lower-case letters and leaves too little room for texts such as "Mag X". The
// height keeps the units square, as the templates were laid out, and never less than a
// line of the font.
struct DialogUnits {
  int charWidth;
  int charHeight;

  static DialogUnits Of(const QFontMetrics& metrics) {
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int count = static_cast<int>(letters.size());
    const int width = (metrics.horizontalAdvance(letters) + count - 1) / count;
    return {width, std::max(metrics.height(), 2 * width)};
  }
  int X(int du) const { return du * charWidth / 4; }
  int Y(int du) const { return du * charHeight / 8; }
};

}  // namespace pm::detail
