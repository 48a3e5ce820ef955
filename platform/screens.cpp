/*
 * Tests a frame's rectangle against each screen in Qt's coordinates, after turning its upward y
 * round by the primary screen's height.
 */
#include "platform/screens.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <algorithm>

#include "platform/detail/qt_app.h"

namespace pm {

bool FrameLiesOnScreen(const RectL& rect) {
  const std::int32_t width = rect.xRight - rect.xLeft;
  const std::int32_t height = rect.yTop - rect.yBottom;
  if (width <= 0 || height <= 0 || !detail::EnsureQtApplication()) return false;
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (primary == nullptr) return false;
  // Qt's screens have y downwards from the top of the primary one.
  const std::int32_t primaryHeight = primary->geometry().height();
  // On a primary screen 1080 pels high, a yTop of 600 becomes Qt's row 480.
  const QRect frame(rect.xLeft, primaryHeight - rect.yTop, width, height);
  const std::int32_t needX = std::min(width, kMinFrameOnScreen);
  const std::int32_t needY = std::min(height, kMinFrameOnScreen);
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect on = frame.intersected(screen->geometry());
    // Overlaps are judged screen by screen and do not add up: a frame 300 pels wide that shows 30
    // on each of two screens fails.
    if (on.width() >= needX && on.height() >= needY) return true;
  }
  return false;
}

}  // namespace pm
