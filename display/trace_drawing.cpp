#include "display/trace_drawing.h"

#include <algorithm>
#include <cstring>

#include "display/view_transform.h"
#include "store/plot_manager.h"

namespace {

constexpr std::int32_t kClrBlack = -1;
constexpr std::int32_t kClrBlue = 1;

struct PelTransform {
  double xOrigin, xFactor, yOrigin, yFactor;

  bool X(float v, std::int32_t& pel) const { return ToPel((v - xOrigin) * xFactor, pel); }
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
// values are compared as integer keys whose order is that of the floats (for finite
// ones), which the compiler turns into a few vector instructions per group of values.
struct Extent {
  float low, high;
  bool finite;
};

std::int32_t OrderKey(std::int32_t bits) {
  return bits ^ ((bits >> 31) & 0x7FFFFFFF);  // the key of a key is the bits again
}

Extent ScanExtent(const float* values, int n) {
  std::int32_t low = INT32_MAX, high = INT32_MIN;
  std::int32_t nonFinite = 0;
  for (int i = 0; i < n; ++i) {
    std::int32_t bits;
    std::memcpy(&bits, &values[i], sizeof bits);
    nonFinite |= (bits & 0x7F800000) == 0x7F800000;
    const std::int32_t key = OrderKey(bits);
    low = key < low ? key : low;
    high = key > high ? key : high;
  }
  Extent extent{0, 0, nonFinite == 0};
  low = OrderKey(low);
  high = OrderKey(high);
  std::memcpy(&extent.low, &low, sizeof low);
  std::memcpy(&extent.high, &high, sizeof high);
  return extent;
}

// One trace's walk: the previous point P of the algorithm and, when drawing per pel
// column, the run of points in P's column whose vertices are not drawn yet.
class TraceWalk {
 public:
  TraceWalk(PresentationSpace& ps, const pm::RectL& rect, bool perColumn)
      : ps_(ps), left_(rect.xLeft), right_(rect.xRight), perColumn_(perColumn) {}

  // The loop goes on while there is no P or P lies left of the right edge.
  bool Ended() const { return hasPrev_ && prev_.x >= right_; }
  std::int32_t Left() const { return left_; }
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
    if (q.x < left_) {  // left of the area: nothing drawn, but it becomes P
      Flush();
      prev_ = q;
      hasPrev_ = true;
    } else if (!hasPrev_) {
      ps_.Move(q);
      ps_.Line(q);
      StartRun(q);
    } else if (prev_.x < left_) {  // entering across the left edge
      const pm::PointL edge{
          left_, Interpolate(prev_.y, std::int64_t{left_} - prev_.x, std::int64_t{q.y} - prev_.y,
                             std::int64_t{q.x} - prev_.x)};
      ps_.Move(edge);
      ps_.Line(q);
      StartRun(q);
    } else if (q.x > right_) {  // leaving across the right edge: the last segment
      Flush();
      const pm::PointL edge{
          right_, Interpolate(q.y, std::int64_t{q.x} - right_, std::int64_t{prev_.y} - q.y,
                              std::int64_t{q.x} - prev_.x)};
      ps_.Line(edge);
      prev_ = edge;
    } else if (perColumn_ && q.x == prev_.x) {
      Extend(q.y, q.y);
      prev_ = q;
    } else {
      Flush();
      ps_.Line(q);
      StartRun(q);
    }
  }

  // A whole block left of the area: the state is as after its last point.
  void PassLeft(bool lastFinite, pm::PointL last) {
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
      ps_.Line({prev_.x, y});
      drawnY_ = y;
    }
  }

 private:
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

  PresentationSpace& ps_;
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
WalkEnd WalkPoints(TraceWalk& walk, PresentationSpace& ps, const PelTransform& t, const float* xs,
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
WalkEnd JoinColumn(TraceWalk& walk, PresentationSpace& ps, const PelTransform& t, const float* xs,
                   const float* ys, std::int32_t lowY, std::int32_t highY, std::int32_t lastY) {
  if (WalkPoints(walk, ps, t, xs, ys, 0, 1) == WalkEnd::GaveWay) return WalkEnd::GaveWay;
  walk.ExtendColumn(std::min(lowY, highY), std::max(lowY, highY), lastY);
  return WalkEnd::Done;
}

// Points scanned together: where all of them fall in one pel column, they cost their
// bounds instead of a look at each.
constexpr int kChunkPoints = 64;

// A chunk of points: joined to the run as a whole when all of them are finite and lie
// in one pel column inside the area, else point by point.
WalkEnd WalkChunk(TraceWalk& walk, PresentationSpace& ps, const PelTransform& t, const float* xs,
                  const float* ys, int n) {
  const Extent x = ScanExtent(xs, n);
  const Extent y = ScanExtent(ys, n);
  std::int32_t lowX, highX, lowY, highY, lastY;
  const bool oneColumn = x.finite && y.finite && t.X(x.low, lowX) && t.X(x.high, highX) &&
                         walk.OneColumnInside(lowX, highX) && t.Y(y.low, lowY) &&
                         t.Y(y.high, highY) && t.Y(ys[n - 1], lastY);
  if (!oneColumn) return WalkPoints(walk, ps, t, xs, ys, 0, n);
  return JoinColumn(walk, ps, t, xs, ys, lowY, highY, lastY);
}

// A block pair: passed over whole when its bounds put it left of the area, taken by its
// bounds when it is full, finite and inside one pel column, else walked a chunk at a time.
WalkEnd WalkBlock(TraceWalk& walk, PresentationSpace& ps, const PelTransform& t, const BlockSpan& x,
                  const BlockSpan& y, int n) {
  std::int32_t lowX = 0, highX = 0;
  const bool xBounded = x.minValue <= x.maxValue && t.X(x.minValue, lowX) && t.X(x.maxValue, highX);
  // No finite X at all, or every finite X left of the area (either bound may be the
  // larger pel: XFactor can be negative): nothing is drawn.
  if (!xBounded || std::max(lowX, highX) < walk.Left()) {
    if (ps.QueueHead() == UM_PAINT) return WalkEnd::GaveWay;
    pm::PointL last;
    const bool finite = t.X(x.values[n - 1], last.x) && t.Y(y.values[n - 1], last.y);
    walk.PassLeft(finite, last);
    return WalkEnd::Done;
  }
  // The bounds of full blocks are final and cover exactly the paired values; with no
  // NaN or infinity among them, the block needs no value read but its first and last.
  std::int32_t lowY, highY, lastY;
  if (walk.OneColumnInside(lowX, highX) && n == kBlockValues && x.count == n && y.count == n &&
      x.nonFinite == 0 && y.nonFinite == 0 && t.Y(y.minValue, lowY) && t.Y(y.maxValue, highY) &&
      t.Y(y.values[n - 1], lastY))
    return JoinColumn(walk, ps, t, x.values, y.values, lowY, highY, lastY);
  for (int i = 0; i < n && !walk.Ended(); i += kChunkPoints) {
    const int m = std::min(kChunkPoints, n - i);
    if (WalkChunk(walk, ps, t, x.values + i, y.values + i, m) == WalkEnd::GaveWay)
      return WalkEnd::GaveWay;
  }
  return WalkEnd::Done;
}

}  // namespace

std::int32_t TraceColor(int column) {
  return column == 7 ? 8 : column;
}

void DrawBackground(PlotManager&, PresentationSpace& ps, const pm::RectL& rect) {
  ps.Move({rect.xLeft, rect.yBottom});
  ps.SetColor(kClrBlack);
  ps.FillRect(rect, kClrBlack);
  ps.SetColor(kClrBlue);
  ps.Move({rect.xLeft, rect.yBottom});
}

std::int32_t DrawTraces(PlotManager& plot, PresentationSpace& ps, const pm::RectL& rect,
                        TraceDetail detail) {
  if (plot.RowCount.load(std::memory_order_acquire) == 0) return 0;
  const PelTransform t{View.XOrigin, View.XFactor, View.YOrigin, View.YFactor};
  const bool perColumn = detail == TraceDetail::PerPelColumn;
  const int columns = std::min(plot.ColumnCount.load(std::memory_order_acquire), kPlotColumns);
  ColumnStore& store = plot.store;
  // Column 0 is X; it shares its block cursor with no trace.
  for (int a = 1; a < columns; ++a) {
    if (plot.ColumnFlags[a].load(std::memory_order_relaxed) == 0) continue;
    WalkLock lock(store);
    BlockSpan x, y;
    ResetBlockCursor(store, 0);
    int nX = NextBlockSpan(store, 0, x);
    ResetBlockCursor(store, a);
    int nY = NextBlockSpan(store, a, y);
    int n = std::min(nX, nY);
    ps.SetColor(TraceColor(a));
    TraceWalk walk(ps, rect, perColumn);
    while (n > 0 && !walk.Ended()) {
      const WalkEnd end = perColumn ? WalkBlock(walk, ps, t, x, y, n)
                                    : WalkPoints(walk, ps, t, x.values, y.values, 0, n);
      if (end == WalkEnd::GaveWay) {
        walk.Flush();
        return 1;
      }
      nY = NextBlockSpan(store, a, y);
      nX = NextBlockSpan(store, 0, x);
      n = std::min(nX, nY);
    }
    walk.Flush();
  }
  return 1;
}

std::int32_t DoDraw(PlotManager& plot, PresentationSpace& ps, pm::Hrgn region) {
  pm::RectL box;
  if (!ps.RegionBox(region, box)) return 0;
  pm::Hrgn before, ours;
  ps.ClipTo(region, before);
  ps.FillRect(box, kClrBlack);
  const std::int32_t result = DrawTraces(plot, ps, box);
  ps.ClipTo(before, ours);
  return result;
}
