// Pictures of windows as PNG and SVG files, through Qt's image writer and SVG generator.
#include "platform/picture.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include "platform/detail/qt_text.h"
#include "platform/detail/surface.h"
#include "platform/detail/thread_state.h"
#include "platform/detail/window_tree.h"
#include "platform/error_codes.h"

namespace pm {

using namespace detail;

namespace {

// The window's part of the surface, copied under the surface's guard; null when it lies
// on none.
QImage CopyWindowPels(Hwnd hwnd) {
  std::shared_ptr<Window> w = FindWindowQuiet(hwnd);
  if (!w || !w->surface) return {};
  std::lock_guard guard(w->surface->guard);
  const Surface& s = *w->surface;
  if (!w->place.drawable) return {};
  // What shows of it: the window within its ancestors and the surface.
  const RectL& r = w->place.clip;
  const std::int32_t cx = r.xRight - r.xLeft;
  const std::int32_t cy = r.yTop - r.yBottom;
  if (cx <= 0 || cy <= 0) return {};
  const QImage all(reinterpret_cast<const uchar*>(s.pixels.data()), s.width, s.height, s.width * 4,
                   QImage::Format_RGB32);
  // The surface's rows run from its top, its y from the bottom.
  return all.copy(r.xLeft, s.height - r.yTop, cx, cy);
}

bool WriteSvg(const QImage& image, std::string_view path) {
  QFile file(ToQt(path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QSvgGenerator svg;
  svg.setOutputDevice(&file);
  // At CSS's 96 pels to the inch, so that a browser shows it pel for pel.
  svg.setResolution(96);
  svg.setSize(image.size());
  svg.setViewBox(QRect(QPoint(0, 0), image.size()));
  svg.setTitle(QStringLiteral("Tracely"));
  QPainter painter;
  if (!painter.begin(&svg)) return false;
  painter.drawImage(QPoint(0, 0), image);
  painter.end();
  file.close();
  return file.error() == QFileDevice::NoError;
}

}  // namespace

bool SaveWindowPicture(Hwnd hwnd, std::string_view path, PictureFormat format) {
  const QImage image = CopyWindowPels(hwnd);
  if (image.isNull()) {
    SetError(ERR_INVALID_HWND);
    return false;
  }
  const bool written =
      format == PictureFormat::Svg ? WriteSvg(image, path) : image.save(ToQt(path), "PNG");
  if (!written) SetError(ERR_PICTURE_NOT_WRITTEN);
  return written;
}

}  // namespace pm
