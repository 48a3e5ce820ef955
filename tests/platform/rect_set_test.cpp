/*
 * Checks a set of pels kept as rectangles by building small sets and comparing their area, bounds
 * and kind with values worked out by hand. Area adds up the rectangles one by one, so it equals
 * the number of pels only if none overlap, which the table test checks pair by pair. Equality is
 * tested apart, on sets that were put together from different pieces.
 */
#include "platform/detail/rect_set.h"

#include <gtest/gtest.h>

namespace {

using pm::RectL;
using pm::RegionKind;
using pm::detail::RectSet;

std::int64_t Area(const RectSet& s) {
  std::int64_t a = 0;
  for (const RectL& r : s.Rects()) a += std::int64_t{r.xRight - r.xLeft} * (r.yTop - r.yBottom);
  return a;
}

TEST(RectSet, UnionSubtractAndIntersectKeepDisjointPels) {
  struct Case {
    const char* name;
    RectSet (*make)();
    std::int64_t area;
    RectL bounds;
    RegionKind kind;
  };
  const Case cases[] = {
      {"empty", [] { return RectSet(); }, 0, {}, RegionKind::Null},
      {"overlapping union",
       [] {
         // The shared 5 by 5 corner counts once: 100 + 100 - 25 = 175.
         RectSet s(RectL{0, 0, 10, 10});
         s.Add(RectL{5, 5, 15, 15});
         return s;
       },
       175,
       {0, 0, 15, 15},
       RegionKind::Complex},
      {"a hole",
       [] {
         RectSet s(RectL{0, 0, 10, 10});
         s.Subtract(RectL{3, 3, 6, 6});
         return s;
       },
       91,
       {0, 0, 10, 10},
       RegionKind::Complex},
      {"halves join into one",
       [] {
         // Right edges are exclusive, so the halves touch at x = 5 without sharing a pel; the kind
         // is Rect only if they are seen as one.
         RectSet s(RectL{0, 0, 5, 10});
         s.Add(RectL{5, 0, 10, 10});
         return s;
       },
       100,
       {0, 0, 10, 10},
       RegionKind::Rect},
      {"filled hole is one again",
       [] {
         RectSet s(RectL{0, 0, 10, 10});
         s.Subtract(RectL{3, 3, 6, 6});
         s.Add(RectL{3, 3, 6, 6});
         return s;
       },
       100,
       {0, 0, 10, 10},
       RegionKind::Rect},
      {"intersection",
       [] {
         // The clip leaves 5 by 6 pels of each square, 30 + 30 = 60, with the gap between them
         // still inside the bounds.
         RectSet s(RectL{0, 0, 10, 10});
         s.Add(RectL{20, 0, 30, 10});
         s.IntersectWith(RectL{5, 2, 25, 8});
         return s;
       },
       60,
       {5, 2, 25, 8},
       RegionKind::Complex},
      {"inverted rectangle adds nothing",
       [] {
         return RectSet(RectL{10, 10, 0, 0});
       },
       0,
       {},
       RegionKind::Null},
      {"translate saturates",
       [] {
         // Both the left and the right edge end at 2147483647, so no width is left and the set
         // becomes empty.
         RectSet s(RectL{0, 0, 4, 4});
         s.Translate(2147483647LL, 0);
         return s;
       },
       0,
       {},
       RegionKind::Null},
  };
  for (const Case& c : cases) {
    const RectSet s = c.make();
    EXPECT_EQ(Area(s), c.area) << c.name;
    EXPECT_EQ(s.Bounds(), c.bounds) << c.name;
    EXPECT_EQ(s.Kind(), c.kind) << c.name;
    for (std::size_t i = 0; i < s.Rects().size(); ++i) {
      for (std::size_t j = i + 1; j < s.Rects().size(); ++j) {
        EXPECT_TRUE(pm::detail::IsEmpty(pm::detail::Intersection(s.Rects()[i], s.Rects()[j])))
            << c.name;
      }
    }
  }
}

TEST(RectSet, EqualityComparesPelsNotRectangles) {
  RectSet a(RectL{0, 0, 10, 10});
  // The three pieces cover 40 + 18 + 42 = 100 pels, the same square as a; taking out one corner
  // pel must then be enough to make them differ.
  RectSet b(RectL{0, 0, 10, 4});
  b.Add(RectL{0, 4, 3, 10});
  b.Add(RectL{3, 4, 10, 10});
  EXPECT_EQ(a, b);
  b.Subtract(RectL{9, 9, 10, 10});
  EXPECT_FALSE(a == b);
}

}  // namespace
