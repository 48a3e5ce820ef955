#include "app/drawing_messages.h"

#include "app/report.h"

bool PostPaint(pm::Hrgn region) {
  return PostToDrawing(UM_PAINT, pm::MpFromHandle(region), 0) != 0;
}

pm::Hrgn PaintRegionOf(const pm::Qmsg& m) {
  return pm::HandleFromMp<pm::Hrgn>(m.mp1);
}

bool PostScale(std::unique_ptr<AxisLimits> limits) {
  if (!PostToDrawing(UM_SCALE, pm::MpFromPtr(limits.get()), 0)) return false;
  (void)limits.release();  // the drawing thread's from now on
  return true;
}

std::unique_ptr<AxisLimits> TakeScale(const pm::Qmsg& m) {
  return std::unique_ptr<AxisLimits>(pm::PtrFromMp<AxisLimits>(m.mp1));
}

bool PostClientSize(ClientSize size) {
  return PostToDrawing(UM_SIZE, 0, pm::MpFromShorts(size.width, size.height)) != 0;
}

ClientSize ClientSizeOf(const pm::Qmsg& m) {
  return {pm::LowShort(m.mp2), pm::HighShort(m.mp2)};
}

bool PostScroll(std::uint16_t position) {
  return PostToDrawing(UM_SCROLL, position, 0) != 0;
}

std::uint16_t ScrollPositionOf(const pm::Qmsg& m) {
  return pm::LowShort(m.mp1);
}

bool PostReadout() {
  return PostToDrawing(UM_READOUT, 0, 0) != 0;
}

bool PostQuit() {
  return PostToDrawing(UM_QUIT, 0, 0) != 0;
}
