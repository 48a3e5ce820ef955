// Paints the plot area: a rectangle of the client cleared to black, then every
// plotted column drawn against column 0 in its own colour, clipped at the
// rectangle's left and right edges, with the drawing thread's transform.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct PlotManager;

// What trace drawing draws through: the client's presentation space in the program,
// a recorder in tests. Lines are aliased, one pel wide, both ends lit.
class PresentationSpace {
 public:
  virtual ~PresentationSpace() = default;
  virtual void Move(pm::PointL point) = 0;
  virtual void Line(pm::PointL point) = 0;  // from the current position, which moves
  virtual void SetColor(std::int32_t color) = 0;
  virtual void FillRect(const pm::RectL& rect, std::int32_t color) = 0;
  // The bounding box of a region, false when it cannot be had.
  virtual bool RegionBox(pm::Hrgn region, pm::RectL& box) = 0;
  // Clips later drawing to a region (none: no clipping); the region clipped to before
  // goes to previous, the caller's again.
  virtual bool ClipTo(pm::Hrgn region, pm::Hrgn& previous) = 0;
  // The number of the message at the head of the drawing thread's queue, 0 for none.
  // Asked while a trace is walked, so it must cost no more than an atomic load.
  virtual pm::Msg QueueHead() = 0;
};

// The colour of a plotted column: its own number, except that 7 takes 8.
std::int32_t TraceColor(int column);

// Clears rect to black, with the grid (display/grid.h) when it is shown, and leaves the
// colour blue and the position at its lower left.
void DrawBackground(PlotManager& plot, PresentationSpace& ps, const pm::RectL& rect);

// How many vertices a trace costs. Per pel column (the default) draws of each run of
// points that fall in one pel column only the first, lowest, highest and last, and
// passes over whole blocks beyond an edge of the rectangle or inside one pel column:
// the same pels as a line to every point, for a cost that grows with the width, not
// the data.
enum class TraceDetail { PerPelColumn, EveryPoint };

// Draws the plotted columns inside rect's left and right edges. 0 when there is no
// data; 1 otherwise, also when it stopped because a UM_PAINT waits at the head of the
// queue. A point with a NaN or infinite coordinate breaks its trace. Where column 0's
// pels run left to right a trace ends at the right edge, where they run right to left
// at the left edge; where they go back and forth every segment is drawn, clipped at
// both edges. Holds the store's walk lock while it walks one trace.
std::int32_t DrawTraces(PlotManager& plot, PresentationSpace& ps, const pm::RectL& rect,
                        TraceDetail detail = TraceDetail::PerPelColumn);

// Paints a region black (with the grid when it is shown) and draws the traces over its bounding
// box, clipped to the region; then the clip region is the one before again. DrawTraces's answer, 0
// also when the region's box cannot be had.
std::int32_t DoDraw(PlotManager& plot, PresentationSpace& ps, pm::Hrgn region);
