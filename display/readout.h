// The value readout: while the pointer is over the client, a thin crosshair follows it
// and a small box beside it shows X and, for each drawn column, its name (or its number
// where it has none; a long name cut with an ellipsis) and its value in the row whose X
// lies nearest to the pointer's, in the column's colour. The drawing
// thread draws both over the picture, outside the scale windows, and keeps the pels they
// cover: before a paint or a scroll of the client (and so before the scales hide or show)
// it puts those pels back, and after it draws the readout again, so that the readout
// leaves no marks and a repaint never waits for it.
//
// The main thread states what it wants (pointer over the client at a point, or gone;
// suspended while a scale is picked up or a band is drawn) in one word, and queues
// UM_READOUT only when none is waiting: a burst of pointer moves costs one update.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

struct PlotManager;

// Main thread: the pointer is over the client at a point (client pels).
void ReadoutPointerAt(pm::PointL at);
// Main thread: the pointer left the client; crosshair and box go.
void ReadoutPointerLeft();
// Main thread: hides the readout while suspended; after, it shows again with the next
// pointer move over the client. Suspending waits
// (serving the sends to the main thread's windows) until the drawing thread has taken the
// readout away, so that the caller may then change the client's pels beneath it: the
// scales move, a band is drawn. It waits 2 s at most, and not at all without a drawing
// thread.
void SuspendReadout(bool suspended);
// Main thread: the text of the box shown as plain text on the clipboard, a line for each
// line of the box with a tab between its number and its value; false, and the clipboard
// as it was, when no box is shown.
bool CopyReadoutText();

// Drawing thread: serves UM_READOUT, drawing the readout the latest request asks for.
void ServeReadout();
// Drawing thread: puts back the pels beneath the readout, before the client's pels are
// drawn over or moved; PutBackReadout draws it again over the new picture when it is
// still asked for, with the values under the pointer now.
void TakeAwayReadout();
void PutBackReadout();

// The widest a line's label is drawn, in pels; a longer name is cut to it.
inline constexpr std::int32_t kReadoutLabelRoom = 120;

// One line of the box: X's name or "X", or a column's name or number (a name whole), its
// value, and the colour to write it in.
struct ReadoutLine {
  std::string label;
  std::string value;
  std::int32_t color = 0;
};
// The box's lines for data x: X of the nearest row, then each drawn column's value in it.
// Empty when no row has a finite X. Takes the store's walk lock; names come through
// plot.names.
std::vector<ReadoutLine> ReadoutLines(PlotManager& plot, double x);
// The clipboard text of lines: "label\tvalue\n" for each.
std::string ReadoutText(const std::vector<ReadoutLine>& lines);

// Where a box of size goes for the pointer at `at` in a client of width by height: above
// and to the right of the pointer, moved to its left or below it where the client's edge
// leaves no room there, and kept inside the client; never over the pointer while the
// client has room for it on some side.
pm::RectL PlaceReadoutBox(pm::PointL at, pm::SizeL size, std::int32_t width, std::int32_t height);

// The parts of rect that no rectangle of cut covers, as at most 4 rectangles per cut.
std::vector<pm::RectL> CutAway(const pm::RectL& rect, const std::vector<pm::RectL>& cut);

// How many times the drawing thread has drawn the readout, and whether it shows one now:
// what a test or a benchmark waits on after a request.
std::uint32_t ReadoutsDrawn();
bool ReadoutShown();
