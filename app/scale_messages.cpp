/*
 * Packs and unpacks what a scale window receives: limits lent by pointer, drop points as two
 * signed 16-bit halves.
 */
#include "app/scale_messages.h"

#include "platform/messages.h"

bool SendScaleTo(pm::Hwnd scale, const AxisLimits& limits) {
  // Must stay a send: it returns after the scale has handled the message, whereas a post could
  // leave the pointer dangling.
  return pm::SendMsg(scale, UM_SCALE, pm::MpFromPtr(&limits), 0) != 0;
}

const AxisLimits* LentScaleOf(pm::MParam mp1) {
  return pm::PtrFromMp<const AxisLimits>(mp1);
}

bool SendDropTo(pm::Hwnd scale, pm::PointL at) {
  const pm::MParam mp1 =
      pm::MpFromShorts(static_cast<std::uint16_t>(at.x), static_cast<std::uint16_t>(at.y));
  return pm::SendMsg(scale, UM_DROP, mp1, 0) != 0;
}

pm::PointL DropPointOf(pm::MParam mp1) {
  return {pm::SignedLowShort(mp1), pm::SignedHighShort(mp1)};
}

bool PostSizeTo(pm::Hwnd scale) {
  return pm::PostMsg(scale, UM_SIZE, 0, 0);
}
