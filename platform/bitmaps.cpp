// Bitmaps and bit-block transfers.
#include <algorithm>
#include <new>

#include "platform/detail/presentation_space.h"
#include "platform/graphics.h"

namespace pm {

using namespace detail;

namespace {

// The one format of this file: QueryDeviceBitmapFormats reports these two values and CreateBitmap
// refuses a header with others.
constexpr std::int32_t kDevicePlanes = 1;
constexpr std::int32_t kDeviceBitCount = 32;
constexpr std::uint32_t kLargestSide = 16384;

}  // namespace

bool QueryDeviceBitmapFormats(Hps hps, std::span<std::int32_t> formats) {
  if (!FindPs(hps)) return false;
  const std::int32_t device[] = {kDevicePlanes, kDeviceBitCount};
  // A span shorter than two gets only what fits, and elements past the second keep their values.
  std::copy_n(device, std::min<std::size_t>(formats.size(), 2), formats.begin());
  return true;
}

Hbm CreateBitmap(Hps hps, const BitmapInfoHeader& header) {
  if (!FindPs(hps)) return {};
  if (header.planes != kDevicePlanes || header.bitCount != kDeviceBitCount) {
    SetError(ERR_UNSUPPORTED);
    return {};
  }
  // Sides run from 1 to 16384, which keeps the casts to int32 below exact and the pel count at
  // most 268435456.
  if (header.width == 0 || header.height == 0 || header.width > kLargestSide ||
      header.height > kLargestSide) {
    SetError(ERR_INVALID_PARAMETER);
    return {};
  }
  auto bitmap = std::make_shared<Bitmap>();
  bitmap->width = static_cast<std::int32_t>(header.width);
  bitmap->height = static_cast<std::int32_t>(header.height);
  try {
    bitmap->pixels.assign(std::size_t{header.width} * header.height, OpaquePel(0));
  } catch (const std::bad_alloc&) {
    SetError(ERR_INVALID_PARAMETER);
    return {};
  }
  bitmap->id = Bitmaps().Add(bitmap);
  return Hbm{bitmap->id};
}

// Selects a bitmap into a memory space and returns the one it replaces, or an empty handle if
// there was none. An empty hbm only deselects.
Hbm SetBitmap(Hps hps, Hbm hbm) {
  std::shared_ptr<Ps> ps = FindPs(hps);
  if (!ps) return HBM_ERROR;
  if (ps->kind != PsKind::Memory) {
    SetError(ERR_INVALID_HPS);
    return HBM_ERROR;
  }
  std::shared_ptr<Bitmap> fresh;
  if (hbm) {
    fresh = Bitmaps().Find(hbm.id);
    if (!fresh) {
      SetError(ERR_INVALID_HBM);
      return HBM_ERROR;
    }
  }
  // Held from the check of selectedIn to its update, so that two spaces cannot both take one
  // bitmap. It is locked before the space's own guard.
  std::lock_guard selection(BitmapSelection());
  if (fresh && fresh->selectedIn != 0 && fresh->selectedIn != ps->id) {
    SetError(ERR_BITMAP_IN_USE);
    return HBM_ERROR;
  }
  std::lock_guard lock(ps->Guard());
  // The space was looked up before its guard was held, so it may have been destroyed since.
  if (ps->destroyed.load()) {
    SetError(ERR_INVALID_HPS);
    return HBM_ERROR;
  }
  std::shared_ptr<Bitmap> old = std::exchange(ps->bitmap, fresh);
  ++ps->version;
  // Cleared before the new owner is set: when the same bitmap is selected again, old and fresh are
  // one object, and the reverse order would leave it marked as free.
  if (old) old->selectedIn = 0;
  if (fresh) fresh->selectedIn = ps->id;
  return old ? Hbm{old->id} : Hbm{};
}

bool BitBlt(Hps target, Hps source, std::span<const PointL> points, std::uint32_t rop,
            std::uint32_t) {
  if (points.size() != 3 || rop != ROP_SRCCOPY) {
    SetError(ERR_UNSUPPORTED);
    return false;
  }
  std::shared_ptr<Ps> to = FindPs(target);
  std::shared_ptr<Ps> from = FindPs(source);
  if (!to || !from) return false;
  std::unique_lock<std::mutex> first(to->Guard(), std::defer_lock);
  std::unique_lock<std::mutex> second(from->Guard(), std::defer_lock);
  // Spaces that share a guard lock it once, as a std::mutex must not be locked twice by one
  // thread. Two guards go through std::lock, so that opposite transfers cannot deadlock.
  if (&to->Guard() == &from->Guard()) {
    first.lock();
  } else {
    std::lock(first, second);
  }
  if (to->destroyed.load() || from->destroyed.load()) {
    SetError(ERR_INVALID_HPS);
    return false;
  }
  const DrawTarget t = TargetOf(*to);
  const DrawTarget s = TargetOf(*from);
  if (t.canvas.pixels == nullptr || s.canvas.pixels == nullptr) return true;
  const RectL area =
      Offset({points[0].x, points[0].y, points[1].x, points[1].y}, t.origin.x, t.origin.y);
  // A target pel (x, y) takes the source pel (x + dx, y + dy).
  const std::int64_t dx = std::int64_t{points[2].x} + s.origin.x - area.xLeft;
  const std::int64_t dy = std::int64_t{points[2].y} + s.origin.y - area.yBottom;
  // The source's bounds in target coordinates, so that no pel outside the source is read. With
  // area.xLeft 100 and source x 10, dx is -90, and source columns 0 to 50 land on 90 to 140.
  const RectL fromSource = Offset(s.canvas.Bounds(), -dx, -dy);
  for (const RectL& c : *t.clip) {
    const RectL piece = Intersection(Intersection(area, c), fromSource);
    if (IsEmpty(piece)) continue;
    CopyPels(t.canvas, piece, s.canvas, static_cast<std::int32_t>(dx),
             static_cast<std::int32_t>(dy));
    if (t.surface != nullptr) t.surface->MarkDrawn(piece);
  }
  return true;
}

}  // namespace pm
