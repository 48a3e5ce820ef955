#include "display/trace_drawing.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "display/grid.h"
#include "display/view_transform.h"
#include "platform/colors.h"
#include "store/plot_manager.h"

namespace {

struct PelTransform {
  double xOrigin, xFactor, yOrigin, yFactor;

  bool X(double v, std::int32_t& pel) const { return ToPel((v - xOrigin) * xFactor, pel); }
  bool Y(float v, std::int32_t& pel) const { return ToPel((v - yOrigin) * yFactor, pel); }
};

// y0 + num * dy / den with the product formed first and the quotient truncated toward
// zero; the product of two 32-bit differences needs more than 64 bits. The result
// lies between y0 and y0 + dy, since 0 <= num <= den.
std::int32_t Interpolate(std::int32_t y0, std::int64_t num, std::int64_t dy, std::int64_t den) {
  const __int128 product = static_cast<__int128>(num) * dy;
  return static_cast<std::int32_t>(y0 + static_cast<std::int64_t>(product / den));
}

// The lowest and highest of a run of values, and whether all of them are finite. The
// values are compared as integer keys whose order is that of the values (for finite
// ones), which the compiler turns into a few vector instructions per group of values.
template <class Value>
struct Extent {
  Value low, high;
  bool finite;
};

template <class Value>
struct KeyOf;
template <>
struct KeyOf<float> {
  using Bits = std::int32_t;
  static constexpr Bits kExponent = 0x7F800000;
};
template <>
struct KeyOf<double> {
  using Bits = std::int64_t;
  static constexpr Bits kExponent = 0x7FF0000000000000;
};

template <class Bits>
Bits OrderKey(Bits bits) {
  constexpr Bits kMagnitude = std::numeric_limits<Bits>::max();
  constexpr int kSign = std::numeric_limits<Bits>::digits;
  return bits ^ ((bits >> kSign) & kMagnitude);  // the key of a key is the bits again
}

template <class Value>
Extent<Value> ScanExtent(const Value* values, int n) {
  using Bits = typename KeyOf<Value>::Bits;
  constexpr Bits kExponent = KeyOf<Value>::kExponent;
  Bits low = std::numeric_limits<Bits>::max(), high = std::numeric_limits<Bits>::min();
  Bits nonFinite = 0;
  for (int i = 0; i < n; ++i) {
    Bits bits;
    std::memcpy(&bits, &values[i], sizeof bits);
    nonFinite |= (bits & kExponent) == kExponent;
    const Bits key = OrderKey(bits);
    low = key < low ? key : low;
    high = key > high ? key : high;
  }
  Extent<Value> extent{0, 0, nonFinite == 0};
  low = OrderKey(low);
  high = OrderKey(high);
  std::memcpy(&extent.low, &low, sizeof low);
  std::memcpy(&extent.high, &high, sizeof high);
  return extent;
}

// The extent of finite values in order, up or down: their two ends.
Extent<double> EndsOf(const double* values, int n) {
  const auto [low, high] = std::minmax(values[0], values[n - 1]);
  return {low, high, true};
}

// Where a walk's pels go: to the presentation space as they are or, for the walk over
// the mirror image of pels whose x runs down, with x negated back. It is no presentation
// space of its own on purpose: given a second implementation in this file, the compiler
// tests for it before every virtual call through the real one, and the walk makes one
// such call (the queue check) at every point.
template <bool kMirrored>
class PelOutput {
 public:
  explicit PelOutput(PresentationSpace& ps) : ps_(ps) {}
  void Move(pm::PointL p) { ps_.Move(Out(p)); }
  void Line(pm::PointL p) { ps_.Line(Out(p)); }

 private:
  static pm::PointL Out(pm::PointL p) { return kMirrored ? pm::PointL{-p.x, p.y} : p; }

  PresentationSpace& ps_;
};

// One trace's walk: the previous point P of the algorithm and, when drawing per pel
// column, the run of points in P's column whose vertices are not drawn yet. With X
// ascending the walk ends at the first point at or beyond the right edge; otherwise
// it goes through every point and clips each segment at both edges. Each kind is an
// instance of its own, so that the plain ascending walk's loops carry nothing of the
// others.
template <bool kAscending, bool kMirrored = false>
class TraceWalk {
 public:
  TraceWalk(PresentationSpace& ps, const pm::RectL& rect, bool perColumn)
      : out_(ps), left_(rect.xLeft), right_(rect.xRight), perColumn_(perColumn) {}

  // An ascending walk goes on while there is no P or P lies left of the right edge.
  bool Ended() const { return kAscending && hasPrev_ && prev_.x >= right_; }
  static constexpr bool Ascending() { return kAscending; }
  std::int32_t Left() const { return left_; }
  std::int32_t Right() const { return right_; }
  // Whether points whose X pels run from lowX to highX share one pel column inside the area.
  bool OneColumnInside(std::int32_t lowX, std::int32_t highX) const {
    return lowX == highX && lowX >= left_ && lowX < right_;
  }

  // A point whose X or Y is NaN or infinite: nothing is drawn to or from it.
  void Break() {
    Flush();
    hasPrev_ = false;
  }

  void Point(pm::PointL q) {
    if constexpr (!kAscending) return PointAnyOrder(q);
    if (q.x < left_) {  // left of the area: nothing drawn, but it becomes P
      Flush();
      prev_ = q;
      hasPrev_ = true;
    } else if (!hasPrev_) {
      out_.Move(q);
      out_.Line(q);
      StartRun(q);
    } else if (prev_.x < left_) {  // entering across the left edge
      const pm::PointL edge{
          left_, Interpolate(prev_.y, std::int64_t{left_} - prev_.x, std::int64_t{q.y} - prev_.y,
                             std::int64_t{q.x} - prev_.x)};
      out_.Move(edge);
      out_.Line(q);
      StartRun(q);
    } else if (q.x > right_) {  // leaving across the right edge: the last segment
      Flush();
      const pm::PointL edge{
          right_, Interpolate(q.y, std::int64_t{q.x} - right_, std::int64_t{prev_.y} - q.y,
                              std::int64_t{q.x} - prev_.x)};
      out_.Line(edge);
      prev_ = edge;
    } else {
      StepInside(q);
    }
  }

  // Points that all lie beyond one edge of the area: the state is as after the last.
  void PassOutside(bool lastFinite, pm::PointL last) {
    Flush();
    prev_ = last;
    hasPrev_ = lastFinite;
  }

  // The rest of a block whose points all lie in P's column, which is inside the area:
  // their lowest and highest pel, and the last point.
  void ExtendColumn(std::int32_t low, std::int32_t high, std::int32_t lastY) {
    Extend(low, high);
    prev_.y = lastY;
  }

  // Draws the run's vertices: its lowest and highest in the order they came, then its
  // last. Lines of no length are left out: their one pel is lit already.
  void Flush() {
    if (!inRun_) return;
    inRun_ = false;
    const std::int32_t first = lowLast_ ? runHigh_ : runLow_;
    const std::int32_t second = lowLast_ ? runLow_ : runHigh_;
    for (const std::int32_t y : {first, second, prev_.y}) {
      if (y == drawnY_) continue;
      out_.Line({prev_.x, y});
      drawnY_ = y;
    }
  }

 private:
  bool Inside(pm::PointL p) const { return p.x >= left_ && p.x <= right_; }

  // Where the segment from a point beyond an edge toward another point meets that
  // edge, interpolated from the outer point as the ascending walk does at both edges.
  pm::PointL EdgePoint(pm::PointL outer, pm::PointL toward) const {
    const std::int32_t edge = outer.x < left_ ? left_ : right_;
    const std::int64_t num = std::int64_t{edge} - outer.x;
    const std::int64_t den = std::int64_t{toward.x} - outer.x;
    return {edge, Interpolate(outer.y, num < 0 ? -num : num, std::int64_t{toward.y} - outer.y,
                              den < 0 ? -den : den)};
  }

  // A point of a trace whose X goes back and forth: every segment is drawn as far as
  // it lies within the edges, and points beyond them stay P.
  void PointAnyOrder(pm::PointL q) {
    const bool inside = Inside(q);
    const bool prevInside = hasPrev_ && Inside(prev_);
    if (!hasPrev_) {
      if (inside) {
        out_.Move(q);
        out_.Line(q);
        StartRun(q);
        return;
      }
    } else if (inside && prevInside) {
      StepInside(q);
      return;
    } else if (inside) {  // entering across the edge P lies beyond
      out_.Move(EdgePoint(prev_, q));
      out_.Line(q);
      StartRun(q);
      return;
    } else if (prevInside) {  // leaving across the edge Q lies beyond
      Flush();
      out_.Line(EdgePoint(q, prev_));
    } else if ((prev_.x < left_) != (q.x < left_)) {  // across the whole area
      out_.Move(EdgePoint(prev_, q));
      out_.Line(EdgePoint(q, prev_));
    }
    prev_ = q;
    hasPrev_ = true;
  }

  // From P to Q, both inside the area: a point in P's pel column joins its run.
  void StepInside(pm::PointL q) {
    if (perColumn_ && q.x == prev_.x) {
      Extend(q.y, q.y);
      prev_ = q;
    } else {
      Flush();
      out_.Line(q);
      StartRun(q);
    }
  }
  void StartRun(pm::PointL q) {
    prev_ = q;
    hasPrev_ = true;
    inRun_ = true;
    drawnY_ = runLow_ = runHigh_ = q.y;
  }
  void Extend(std::int32_t low, std::int32_t high) {
    if (low < runLow_) {
      runLow_ = low;
      lowLast_ = true;
    }
    if (high > runHigh_) {
      runHigh_ = high;
      lowLast_ = false;
    }
  }

  PelOutput<kMirrored> out_;
  const std::int32_t left_;
  const std::int32_t right_;
  const bool perColumn_;
  pm::PointL prev_;
  bool hasPrev_ = false;
  // The run: the current position is (prev_.x, drawnY_); the points since lie in
  // column prev_.x between runLow_ and runHigh_.
  bool inRun_ = false;
  std::int32_t drawnY_ = 0;
  std::int32_t runLow_ = 0;
  std::int32_t runHigh_ = 0;
  bool lowLast_ = false;
};

enum class WalkEnd { Done, GaveWay };

// Points i to n-1 of a block pair, one by one.
template <class Walk>
WalkEnd WalkPoints(Walk& walk, PresentationSpace& ps, const PelTransform& t, const double* xs,
                   const float* ys, int i, int n) {
  for (; i < n && !walk.Ended(); ++i) {
    if (ps.QueueHead() == UM_PAINT) return WalkEnd::GaveWay;
    pm::PointL q;
    if (t.X(xs[i], q.x) && t.Y(ys[i], q.y)) {
      walk.Point(q);
    } else {
      walk.Break();
    }
  }
  return WalkEnd::Done;
}

// Points that all lie in one pel column inside the area, joined to the run by their
// lowest, highest and last pel: the first goes the usual way and opens the run that the
// others join.
template <class Walk>
WalkEnd JoinColumn(Walk& walk, PresentationSpace& ps, const PelTransform& t, const double* xs,
                   const float* ys, std::int32_t lowY, std::int32_t highY, std::int32_t lastY) {
  if (WalkPoints(walk, ps, t, xs, ys, 0, 1) == WalkEnd::GaveWay) return WalkEnd::GaveWay;
  walk.ExtendColumn(std::min(lowY, highY), std::max(lowY, highY), lastY);
  return WalkEnd::Done;
}

// Points scanned together: where all of them fall in one pel column, they cost their
// bounds instead of a look at each.
constexpr int kChunkPoints = 64;

// Whether points whose finite X pels run from one bound to the other (either may be the
// larger: XFactor can be negative) can be passed over: all left of the area, or, when
// the walk does not end at the right edge, all right of it.
template <class Walk>
bool PassesOutside(const Walk& walk, std::int32_t boundX, std::int32_t otherX) {
  return std::max(boundX, otherX) < walk.Left() ||
         (!walk.Ascending() && std::min(boundX, otherX) > walk.Right());
}

// Passes over points that all lie beyond one edge, given the last of them.
template <class Walk>
WalkEnd PassOutside(Walk& walk, PresentationSpace& ps, const PelTransform& t, double lastX,
                    float lastY) {
  if (ps.QueueHead() == UM_PAINT) return WalkEnd::GaveWay;
  pm::PointL last;
  const bool finite = t.X(lastX, last.x) && t.Y(lastY, last.y);
  walk.PassOutside(finite, last);
  return WalkEnd::Done;
}

// A chunk of points: joined to the run as a whole when all of them are finite and lie
// in one pel column inside the area, else point by point. Where X goes back and forth,
// a chunk beyond one edge is passed over whole, as a block left of the area is. X in
// order with no NaN or infinity in its block (xFinite) has its ends for its extent.
template <class Walk>
WalkEnd WalkChunk(Walk& walk, PresentationSpace& ps, const PelTransform& t, const double* xs,
                  const float* ys, int n, bool xFinite) {
  const Extent<double> x = walk.Ascending() && xFinite ? EndsOf(xs, n) : ScanExtent(xs, n);
  std::int32_t lowX, highX, lowY, highY, lastY;
  if (!walk.Ascending() && x.finite && t.X(x.low, lowX) && t.X(x.high, highX) &&
      PassesOutside(walk, lowX, highX))
    return PassOutside(walk, ps, t, xs[n - 1], ys[n - 1]);
  const Extent<float> y = ScanExtent(ys, n);
  const bool oneColumn = x.finite && y.finite && t.X(x.low, lowX) && t.X(x.high, highX) &&
                         walk.OneColumnInside(lowX, highX) && t.Y(y.low, lowY) &&
                         t.Y(y.high, highY) && t.Y(ys[n - 1], lastY);
  if (!oneColumn) return WalkPoints(walk, ps, t, xs, ys, 0, n);
  return JoinColumn(walk, ps, t, xs, ys, lowY, highY, lastY);
}

// A block pair: passed over whole when its bounds put it beyond an edge, taken by its
// bounds when it is full, finite and inside one pel column, else walked a chunk at a time.
template <class Walk>
WalkEnd WalkBlock(Walk& walk, PresentationSpace& ps, const PelTransform& t, const XSpan& x,
                  const BlockSpan& y, int n) {
  std::int32_t lowX = 0, highX = 0;
  const bool xBounded = x.minValue <= x.maxValue && t.X(x.minValue, lowX) && t.X(x.maxValue, highX);
  // No finite X at all, or every finite X beyond one edge: nothing is drawn.
  if (!xBounded || PassesOutside(walk, lowX, highX))
    return PassOutside(walk, ps, t, x.values[n - 1], y.values[n - 1]);
  // The bounds of full blocks are final and cover exactly the paired values; with no
  // NaN or infinity among them, the block needs no value read but its first and last.
  std::int32_t lowY, highY, lastY;
  if (walk.OneColumnInside(lowX, highX) && n == kBlockValues && x.count == n && y.count == n &&
      x.nonFinite == 0 && y.nonFinite == 0 && t.Y(y.minValue, lowY) && t.Y(y.maxValue, highY) &&
      t.Y(y.values[n - 1], lastY))
    return JoinColumn(walk, ps, t, x.values, y.values, lowY, highY, lastY);
  for (int i = 0; i < n && !walk.Ended(); i += kChunkPoints) {
    const int m = std::min(kChunkPoints, n - i);
    if (WalkChunk(walk, ps, t, x.values + i, y.values + i, m, x.nonFinite == 0) == WalkEnd::GaveWay)
      return WalkEnd::GaveWay;
  }
  return WalkEnd::Done;
}

// Walks the trace of column a against column 0; true when it gave way to a UM_PAINT.
template <class Walk>
bool WalkTrace(Walk&& walk, ColumnStore& store, int a, PresentationSpace& ps, const PelTransform& t,
               bool perColumn) {
  XSpan x;
  BlockSpan y;
  ResetBlockCursor(store, 0);
  int nX = NextBlockSpan(store, x);
  ResetBlockCursor(store, a);
  int nY = NextBlockSpan(store, a, y);
  int n = std::min(nX, nY);
  while (n > 0 && !walk.Ended()) {
    const WalkEnd end = perColumn ? WalkBlock(walk, ps, t, x, y, n)
                                  : WalkPoints(walk, ps, t, x.values, y.values, 0, n);
    if (end == WalkEnd::GaveWay) {
      walk.Flush();
      return true;
    }
    nY = NextBlockSpan(store, a, y);
    nX = NextBlockSpan(store, x);
    n = std::min(nX, nY);
  }
  walk.Flush();
  return false;
}

// How the walk goes, from the order of column 0's values and the sign of XFactor: pels
// whose x runs up, runs down (walked mirrored), or goes back and forth.
enum class PelOrder { Ascending, Descending, Unordered };

PelOrder OrderOfPels(ColumnOrder order, double xFactor) {
  if (order == ColumnOrder::Unordered) return PelOrder::Unordered;
  const bool up = (order == ColumnOrder::Ascending) == !(xFactor < 0);
  return up ? PelOrder::Ascending : PelOrder::Descending;
}

}  // namespace

std::int32_t TraceColor(int column) {
  // Column 7 would be neutral, which is black: invisible on the background.
  return column == pm::CLR_NEUTRAL ? pm::CLR_DARKGRAY : column;
}

void DrawBackground(PlotManager&, PresentationSpace& ps, const pm::RectL& rect) {
  ps.Move({rect.xLeft, rect.yBottom});
  ps.SetColor(pm::CLR_BLACK);
  ps.FillRect(rect, pm::CLR_BLACK);
  if (GridShown()) DrawGrid(ps, rect);
  ps.SetColor(pm::CLR_BLUE);
  ps.Move({rect.xLeft, rect.yBottom});
}

std::int32_t DrawTraces(PlotManager& plot, PresentationSpace& ps, const pm::RectL& rect,
                        TraceDetail detail) {
  if (plot.RowCount.load(std::memory_order_acquire) == 0) return 0;
  const bool perColumn = detail == TraceDetail::PerPelColumn;
  const int columns = std::min(plot.ColumnCount.load(std::memory_order_acquire), kPlotColumns);
  ColumnStore& store = plot.store;
  // Column 0 is X; it shares its block cursor with no trace.
  for (int a = 1; a < columns; ++a) {
    if (plot.ColumnFlags[a].load(std::memory_order_relaxed) == 0) continue;
    WalkLock lock(store);
    // Read before the first block, the order covers at least every value walked below
    // (values appended meanwhile are the next walk's).
    const ViewTransform& view = CurrentView();
    const PelOrder order = OrderOfPels(OrderOf(store, 0), view.XFactor);
    const bool mirrored = order == PelOrder::Descending;
    const PelTransform t{view.XOrigin, mirrored ? -view.XFactor : view.XFactor, view.YOrigin,
                         view.YFactor};
    // The mirror of the pel columns xLeft to xRight - 1 is -xRight + 1 to -xLeft.
    const pm::RectL area =
        mirrored ? pm::RectL{1 - rect.xRight, rect.yBottom, 1 - rect.xLeft, rect.yTop} : rect;
    ps.SetColor(TraceColor(a));
    const bool gaveWay =
        order == PelOrder::Unordered
            ? WalkTrace(TraceWalk<false>(ps, area, perColumn), store, a, ps, t, perColumn)
        : mirrored
            ? WalkTrace(TraceWalk<true, true>(ps, area, perColumn), store, a, ps, t, perColumn)
            : WalkTrace(TraceWalk<true>(ps, area, perColumn), store, a, ps, t, perColumn);
    if (gaveWay) return 1;
  }
  return 1;
}

std::int32_t DoDraw(PlotManager& plot, PresentationSpace& ps, pm::Hrgn region) {
  pm::RectL box;
  if (!ps.RegionBox(region, box)) return 0;
  pm::Hrgn before, ours;
  ps.ClipTo(region, before);
  ps.FillRect(box, pm::CLR_BLACK);
  if (GridShown()) DrawGrid(ps, box);
  const std::int32_t result = DrawTraces(plot, ps, box);
  ps.ClipTo(before, ours);
  return result;
}
