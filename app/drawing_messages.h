// The drawing thread's messages, packed and unpacked here and nowhere else. All of
// them are queued through PostToDrawing. A post that answers false has handed nothing
// over: the region stays the caller's, and a limits record is freed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "app/app_state.h"
#include "platform/types.h"

// UM_PAINT: the region to repaint, the drawing thread's to destroy once posted.
bool PostPaint(pm::Hrgn region);
pm::Hrgn PaintRegionOf(const pm::Qmsg& m);

// UM_SCALE: new view limits, the drawing thread's once posted. TakeScale takes the
// record out of the message; call it once for each message.
bool PostScale(std::unique_ptr<AxisLimits> limits);
std::unique_ptr<AxisLimits> TakeScale(const pm::Qmsg& m);

// UM_SIZE: the client's size in pels.
struct ClientSize {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
};
bool PostClientSize(ClientSize size);
ClientSize ClientSizeOf(const pm::Qmsg& m);

// UM_SCROLL: the scroll position to show, 0 to 50.
bool PostScroll(std::uint16_t position);
std::uint16_t ScrollPositionOf(const pm::Qmsg& m);

// UM_READOUT: look again at the readout's latest request. It carries nothing.
bool PostReadout();
// UM_BAND: the rubber band's two corners in client pels, or none (taken away).
struct BandCorners {
  pm::PointL a;
  pm::PointL b;
};
bool PostBand(const BandCorners& band);
bool PostNoBand();
// None for a message that takes the band away.
std::optional<BandCorners> BandOf(const pm::Qmsg& m);

// UM_FITY: new Min Y and Max Y, the rest of the view kept.
struct FitYLimits {
  float minY = 0.0f;
  float maxY = 0.0f;
};
bool PostFitY(FitYLimits limits);
FitYLimits FitYOf(const pm::Qmsg& m);

// UM_DRAWN: the semaphore to post once what was queued before it has been drawn.
bool PostDrawnSignal(pm::Hev done);
pm::Hev DrawnSignalOf(const pm::Qmsg& m);

// UM_QUIT: the drawing thread leaves its loop.
bool PostQuit();
