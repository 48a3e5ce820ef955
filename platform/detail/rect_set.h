// A set of pels as disjoint rectangles (right and top excluded): the contents of regions,
// update regions and clip areas. Plain value, no Qt, no locking.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace pm::detail {

bool IsEmpty(const RectL& r);
RectL Intersection(const RectL& a, const RectL& b);
RectL Offset(const RectL& r, std::int64_t dx, std::int64_t dy);  // saturates at the int32 range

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
