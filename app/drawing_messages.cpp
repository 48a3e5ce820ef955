/*
 * Turns requests to the drawing thread into two message parameters and back again. The posts go
 * through PostToDrawing, and the readers undo their packing from the received message, so a post
 * and its reader must change together. Sizes, points and limits for Y fit into the parameters; a
 * full limits record goes as a pointer whose ownership moves with the message.
 */
#include "app/drawing_messages.h"

#include "app/report.h"

#include <bit>

namespace {

// A band never reaches this: its corners are 16-bit values.
constexpr pm::MParam kNoBand = ~pm::MParam{0};

// Keeps the low 16 bits of each coordinate: -5 travels as 65531 and PointOf reads it back as -5.
// Values outside -32768 to 32767 come back changed.
pm::MParam MpFromPoint(pm::PointL p) {
  return pm::MpFromShorts(static_cast<std::uint16_t>(p.x), static_cast<std::uint16_t>(p.y));
}

pm::PointL PointOf(pm::MParam mp) {
  return {pm::SignedLowShort(mp), pm::SignedHighShort(mp)};
}

}  // namespace

bool PostPaint(pm::Hrgn region) {
  return PostToDrawing(UM_PAINT, pm::MpFromHandle(region), 0) != 0;
}

pm::Hrgn PaintRegionOf(const pm::Qmsg& m) {
  return pm::HandleFromMp<pm::Hrgn>(m.mp1);
}

bool PostScale(std::unique_ptr<AxisLimits> limits) {
  // The pointer is only borrowed for the post, so a refused post leaves limits as owner and the
  // record is freed on return.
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

bool PostDrawnSignal(pm::Hev done) {
  return PostToDrawing(UM_DRAWN, done.id, 0) != 0;
}

pm::Hev DrawnSignalOf(const pm::Qmsg& m) {
  return pm::Hev{static_cast<std::uint32_t>(m.mp1)};
}

bool PostBand(const BandCorners& band) {
  return PostToDrawing(UM_BAND, MpFromPoint(band.a), MpFromPoint(band.b)) != 0;
}

bool PostNoBand() {
  return PostToDrawing(UM_BAND, 0, kNoBand) != 0;
}

std::optional<BandCorners> BandOf(const pm::Qmsg& m) {
  // Tested before unpacking, because kNoBand would otherwise read as a corner at (-1, -1).
  if (m.mp2 == kNoBand) return std::nullopt;
  return BandCorners{PointOf(m.mp1), PointOf(m.mp2)};
}

bool PostFitY(FitYLimits limits) {
  // The bits travel, not the rounded number: 1.5f goes as 0x3FC00000 and FitYOf restores exactly
  // 1.5f.
  return PostToDrawing(UM_FITY, std::bit_cast<std::uint32_t>(limits.minY),
                       std::bit_cast<std::uint32_t>(limits.maxY)) != 0;
}

FitYLimits FitYOf(const pm::Qmsg& m) {
  return {std::bit_cast<float>(static_cast<std::uint32_t>(m.mp1)),
          std::bit_cast<float>(static_cast<std::uint32_t>(m.mp2))};
}
