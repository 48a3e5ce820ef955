/*
 * Does set algebra on pels with a plain list of rectangles that never overlap. Subtraction is the
 * base step: it splits each stored rectangle around the one taken away, and adding subtracts first
 * and then appends. Both then join neighbours to keep the list short. Intersection clips piece by
 * piece, which cannot create an overlap.
 */
#include "platform/detail/rect_set.h"

#include <algorithm>
#include <limits>

namespace pm::detail {

namespace {

// The parts of r outside cut, as up to four disjoint rectangles.
void AppendOutside(const RectL& r, const RectL& cut, std::vector<RectL>* out) {
  const RectL in = Intersection(r, cut);
  if (IsEmpty(in)) {
    out->push_back(r);
    return;
  }
  // The bottom and top strips take the full width, the side pieces only the rows of the overlap,
  // so no two share a pel. Cutting (3, 3, 6, 6) from (0, 0, 10, 10) gives (0, 0, 10, 3), (0, 6,
  // 10, 10), (0, 3, 3, 6) and (6, 3, 10, 6).
  if (r.yBottom < in.yBottom) out->push_back({r.xLeft, r.yBottom, r.xRight, in.yBottom});
  if (in.yTop < r.yTop) out->push_back({r.xLeft, in.yTop, r.xRight, r.yTop});
  if (r.xLeft < in.xLeft) out->push_back({r.xLeft, in.yBottom, in.xLeft, in.yTop});
  if (in.xRight < r.xRight) out->push_back({in.xRight, in.yBottom, r.xRight, in.yTop});
}

}  // namespace

RectL RectSet::Bounds() const {
  if (rects_.empty()) return {};
  RectL b = rects_.front();
  for (const RectL& r : rects_) {
    b.xLeft = std::min(b.xLeft, r.xLeft);
    b.yBottom = std::min(b.yBottom, r.yBottom);
    b.xRight = std::max(b.xRight, r.xRight);
    b.yTop = std::max(b.yTop, r.yTop);
  }
  return b;
}

RegionKind RectSet::Kind() const {
  if (rects_.empty()) return RegionKind::Null;
  return rects_.size() == 1 ? RegionKind::Rect : RegionKind::Complex;
}

void RectSet::Add(const RectL& r) {
  if (IsEmpty(r)) return;
  // Taking r's area out first keeps the list disjoint: adding (5, 0, 15, 10) to (0, 0, 10, 10)
  // leaves (0, 0, 5, 10), and the merge makes (0, 0, 15, 10) of the two.
  Subtract(r);
  rects_.push_back(r);
  MergeNeighbours();
}

void RectSet::Add(const RectSet& s) {
  for (const RectL& r : s.rects_) Add(r);
}

void RectSet::Subtract(const RectL& r) {
  if (IsEmpty(r)) return;
  std::vector<RectL> out;
  out.reserve(rects_.size() + 4);
  for (const RectL& own : rects_) AppendOutside(own, r, &out);
  rects_ = std::move(out);
  MergeNeighbours();
}

void RectSet::Subtract(const RectSet& s) {
  for (const RectL& r : s.rects_) Subtract(r);
}

void RectSet::IntersectWith(const RectL& r) {
  std::vector<RectL> out;
  for (const RectL& own : rects_) {
    const RectL in = Intersection(own, r);
    if (!IsEmpty(in)) out.push_back(in);
  }
  rects_ = std::move(out);
}

void RectSet::IntersectWith(const RectSet& s) {
  std::vector<RectL> out;
  for (const RectL& own : rects_) {
    for (const RectL& other : s.rects_) {
      const RectL in = Intersection(own, other);
      if (!IsEmpty(in)) out.push_back(in);
    }
  }
  rects_ = std::move(out);
  MergeNeighbours();
}

void RectSet::Translate(std::int64_t dx, std::int64_t dy) {
  std::vector<RectL> out;
  for (const RectL& r : rects_) {
    const RectL moved = Offset(r, dx, dy);
    // Saturation can flatten a rectangle pushed against the int32 limit, and an empty one must not
    // enter the list.
    if (!IsEmpty(moved)) out.push_back(moved);
  }
  rects_ = std::move(out);
}

// Joins rectangles that share a whole edge, so that a set that covers a rectangle is one.
void RectSet::MergeNeighbours() {
  bool merged = true;
  // Starts over after each join, since the grown rectangle may now match one already passed. A
  // join removes an entry, so the loop ends.
  while (merged) {
    merged = false;
    for (std::size_t i = 0; i < rects_.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < rects_.size() && !merged; ++j) {
        RectL& a = rects_[i];
        const RectL& b = rects_[j];
        const bool sameRows = a.yBottom == b.yBottom && a.yTop == b.yTop;
        const bool sameColumns = a.xLeft == b.xLeft && a.xRight == b.xRight;
        if (sameRows && (a.xRight == b.xLeft || b.xRight == a.xLeft)) {
          a.xLeft = std::min(a.xLeft, b.xLeft);
          a.xRight = std::max(a.xRight, b.xRight);
          merged = true;
        } else if (sameColumns && (a.yTop == b.yBottom || b.yTop == a.yBottom)) {
          a.yBottom = std::min(a.yBottom, b.yBottom);
          a.yTop = std::max(a.yTop, b.yTop);
          merged = true;
        }
        if (merged) rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(j));
      }
    }
  }
}

bool operator==(const RectSet& a, const RectSet& b) {
  // Same pels: neither leaves anything outside the other.
  RectSet aMinusB = a;
  aMinusB.Subtract(b);
  RectSet bMinusA = b;
  bMinusA.Subtract(a);
  return aMinusB.Empty() && bMinusA.Empty();
}

}  // namespace pm::detail
