// What is drawn with Qt's painter: strings, with the fonts they need, and rounded boxes.
// Each call makes its own painter on the canvas; lines and fills never do.
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStringDecoder>
#include <algorithm>
#include <charconv>

#include "platform/detail/presentation_space.h"
#include "platform/detail/qt_text.h"
#include "platform/graphics.h"
#include "platform/windows.h"

namespace pm {

using namespace detail;

namespace {

// Text in a window with no font presentation parameter: 10-point sans.
constexpr std::string_view kDefaultFont = "10.Helv";

// "points.face", e.g. "8.Helv".
bool ParseFont(std::string_view fontName, int* points, std::string_view* face) {
  const std::size_t dot = fontName.find('.');
  if (dot == std::string_view::npos || dot + 1 >= fontName.size()) return false;
  const auto [end, ec] = std::from_chars(fontName.data(), fontName.data() + dot, *points);
  if (ec != std::errc() || end != fontName.data() + dot || *points <= 0 || *points > 1000)
    return false;
  *face = fontName.substr(dot + 1);
  return true;
}

// Faces of the original fonts are sans faces; fontconfig finds the installed one.
QFont FontOf(std::string_view fontName) {
  int points = 10;
  std::string_view face = "Helv";
  ParseFont(fontName, &points, &face);
  QFont font(ToQt(face));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(std::max(1, (points * 96 + 36) / 72));  // points at 96 pels per inch
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

QFont FontOfPs(Ps& ps) {
  if (ps.window) {
    std::lock_guard lock(ps.window->fontMutex);
    if (!ps.window->font.empty()) return FontOf(ps.window->font);
  }
  return FontOf(kDefaultFont);
}

// Text is UTF-8 (column names from files, the ellipsis of a cut name); bytes that are not
// UTF-8 are shown as Latin-1 rather than lost.
QString ToQString(std::string_view text) {
  const QByteArrayView bytes(text.data(), static_cast<qsizetype>(text.size()));
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString decoded = utf8(bytes);
  if (!utf8.hasError()) return decoded;
  return QString::fromLatin1(bytes);
}

// A painter on the target's canvas, clipped to it.
struct CanvasPainter {
  QImage image;
  QPainter painter;
  explicit CanvasPainter(const DrawTarget& t)
      : image(reinterpret_cast<uchar*>(t.canvas.pixels), t.canvas.width, t.canvas.height,
              t.canvas.width * 4, QImage::Format_RGB32),
        painter(&image) {
    QRegion clip;
    for (const RectL& r : *t.clip) {
      clip += QRect(r.xLeft, t.canvas.height - r.yTop, r.xRight - r.xLeft, r.yTop - r.yBottom);
    }
    painter.setClipRegion(clip);
    painter.setRenderHint(QPainter::Antialiasing, false);
  }
};

std::int32_t Clamp(std::int64_t v, std::int64_t low, std::int64_t high) {
  return static_cast<std::int32_t>(std::clamp(v, low, high));
}

}  // namespace

bool SetPresParam(Hwnd hwnd, std::uint32_t id, std::string_view value) {
  int points = 0;
  std::string_view face;
  if (id != PP_FONTNAMESIZE || !ParseFont(value, &points, &face)) {
    SetError(ERR_INVALID_PARAMETER);
    return false;
  }
  std::shared_ptr<Window> w = FindWindow(hwnd);
  if (!w) return false;
  std::lock_guard lock(w->fontMutex);
  w->font = std::string(value);
  return true;
}

std::int32_t QueryFonts(Hps hps, std::string_view face) {
  if (!FindPs(hps)) return 0;
  if (QFontDatabase::families().isEmpty()) return 0;
  const QFontInfo info(FontOf("10." + std::string(face)));
  return info.family().isEmpty() ? 0 : 1;
}

bool CharString(Hps hps, std::string_view text) {
  return WithPs(hps, [&](Ps& ps) {
    const QFont font = FontOfPs(ps);
    const QString s = ToQString(text);
    const QFontMetrics metrics(font);
    const int advance = metrics.horizontalAdvance(s);
    const DrawTarget t = TargetOf(ps);
    if (t.canvas.pixels != nullptr && !t.clip->empty()) {
      const std::int64_t x = std::int64_t{ps.position.x} + t.origin.x;
      const std::int64_t y = std::int64_t{ps.position.y} + t.origin.y;
      // Qt's painter works in fixed point: strings far off the canvas are simply not drawn.
      if (x + advance >= 0 && x <= t.canvas.width && y + metrics.ascent() >= 0 &&
          y - metrics.descent() <= t.canvas.height) {
        CanvasPainter cp(t);
        cp.painter.setFont(font);
        cp.painter.setPen(QColor::fromRgb(*RgbOfColor(ps.color)));
        cp.painter.drawText(QPoint(static_cast<int>(x), t.canvas.height - static_cast<int>(y)), s);
        if (t.surface != nullptr) {
          const RectL box{Clamp(x, 0, t.canvas.width),
                          Clamp(y - metrics.descent(), 0, t.canvas.height),
                          Clamp(x + advance + 1, 0, t.canvas.width),
                          Clamp(y + metrics.ascent() + 1, 0, t.canvas.height)};
          t.surface->MarkDrawn(Intersection(box, t.clipBounds));
        }
      }
    }
    ps.position.x = SaturatedInt32(std::int64_t{ps.position.x} + advance);
    return true;
  });
}

bool QueryTextBox(Hps hps, std::string_view text, TextBox* box) {
  if (box == nullptr) {
    SetError(ERR_INVALID_PARAMETER);
    return false;
  }
  return WithPs(hps, [&](Ps& ps) {
    const QFontMetrics metrics(FontOfPs(ps));
    const std::int32_t width = metrics.horizontalAdvance(ToQString(text));
    const std::int32_t ascent = metrics.ascent();
    const std::int32_t descent = metrics.descent();
    *box = {{0, ascent}, {0, -descent}, {width, ascent}, {width, -descent}, {width, 0}};
    return true;
  });
}

bool Box(Hps hps, std::int32_t control, PointL corner, std::int32_t hRound, std::int32_t vRound) {
  if (control != DRO_OUTLINE || hRound < 0 || vRound < 0) {
    SetError(ERR_UNSUPPORTED);
    return false;
  }
  return WithPs(hps, [&](Ps& ps) {
    const DrawTarget t = TargetOf(ps);
    if (t.canvas.pixels == nullptr || t.clip->empty()) return true;
    // Far-off edges are pulled in to just outside the canvas, where they draw nothing, so
    // the painter's fixed point never overflows.
    const std::int64_t margin = 2 + std::max(hRound, vRound);
    auto cutX = [&](std::int64_t v) { return Clamp(v, -margin, t.canvas.width + margin); };
    auto cutY = [&](std::int64_t v) { return Clamp(v, -margin, t.canvas.height + margin); };
    const std::int32_t left = cutX(std::int64_t{std::min(ps.position.x, corner.x)} + t.origin.x);
    const std::int32_t right = cutX(std::int64_t{std::max(ps.position.x, corner.x)} + t.origin.x);
    const std::int32_t bottom = cutY(std::int64_t{std::min(ps.position.y, corner.y)} + t.origin.y);
    const std::int32_t top = cutY(std::int64_t{std::max(ps.position.y, corner.y)} + t.origin.y);
    CanvasPainter cp(t);
    cp.painter.setPen(QPen(QColor::fromRgb(*RgbOfColor(ps.color)), 0));
    cp.painter.setBrush(Qt::NoBrush);
    // Aliased outlines of a QRectF cover its left and top edges through its far ones.
    const QRectF outline(left, t.canvas.height - 1 - top, right - left, top - bottom);
    cp.painter.drawRoundedRect(outline, hRound / 2.0, vRound / 2.0);
    if (t.surface != nullptr) {
      t.surface->MarkDrawn(Intersection({left, bottom, right + 1, top + 1}, t.clipBounds));
    }
    return true;
  });
}

}  // namespace pm
