// A set of pels as disjoint rectangles (right and top excluded): the contents of regions,
// update regions and clip areas. Plain value, no Qt, no locking.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/types.h"

namespace pm::detail {

// Inline: every line call intersects rectangles, and out of line the result goes through
// memory and stalls the load that reads it back.
inline bool IsEmpty(const RectL& r) {
  return r.xRight <= r.xLeft || r.yTop <= r.yBottom;
}

inline RectL Intersection(const RectL& a, const RectL& b) {
  const RectL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom),
                std::min(a.xRight, b.xRight), std::min(a.yTop, b.yTop)};
  return IsEmpty(r) ? RectL{} : r;
}

inline std::int32_t SaturatedInt32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Moved by (dx, dy), saturating at the int32 range.
inline RectL Offset(const RectL& r, std::int64_t dx, std::int64_t dy) {
  return {SaturatedInt32(r.xLeft + dx), SaturatedInt32(r.yBottom + dy),
          SaturatedInt32(r.xRight + dx), SaturatedInt32(r.yTop + dy)};
}

class RectSet {
 public:
  RectSet() = default;
  explicit RectSet(const RectL& r) { Add(r); }

  bool Empty() const { return rects_.empty(); }
  const std::vector<RectL>& Rects() const { return rects_; }
  RectL Bounds() const;  // (0, 0, 0, 0) when empty
  RegionKind Kind() const;

  void Add(const RectL& r);
  void Add(const RectSet& s);
  void Subtract(const RectL& r);
  void Subtract(const RectSet& s);
  void IntersectWith(const RectL& r);
  void IntersectWith(const RectSet& s);
  void Translate(std::int64_t dx, std::int64_t dy);
  void Clear() { rects_.clear(); }

  friend bool operator==(const RectSet& a, const RectSet& b);

 private:
  void MergeNeighbours();
  std::vector<RectL> rects_;
};

}  // namespace pm::detail
