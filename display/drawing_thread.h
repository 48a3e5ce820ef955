// The drawing thread ("Client Thread"): all drawing into the client window happens
// here, on the requests that PostToDrawing queues (UM_PAINT, UM_SCALE, UM_SIZE,
// UM_SCROLL, UM_QUIT), so the main thread stays free while long traces are drawn.
//
// Loop rules: one message at a time, in queue order, each served to its end; only
// DrawTraces cuts a repaint short for a newer UM_PAINT. The thread owns what UM_PAINT
// and UM_SCALE carry from the moment they are queued and frees each exactly once.
// Its sends to the scale windows wait for the main thread, holding no lock.
#pragma once

#include <cstdint>

#include "app/app_state.h"
#include "platform/types.h"

// The thread procedure, a pm::ThreadEntry (the argument is not used). Opens its
// connection and its queue of 150 into App.habDraw and App.hmqDraw, queues UM_READY
// to the main thread and serves its queue until UM_QUIT. When it cannot open its
// connection or its queue it reports through ReportError, which ends the main loop,
// and ends at once.
void DrawingThread(std::uintptr_t unused);

inline constexpr std::int32_t kDrawingQueueSize = 150;

// Sends the limits to the X scale, then the Y scale, which copy them during the send.
void ForwardScale(const AxisLimits& limits);

// The box for a failed region operation, from the drawing thread's last error.
void ReportRegionError();

// Its caption and text for an error identity, each within 80 bytes.
struct RegionErrorMessage {
  char caption[80];
  char text[80];
};
RegionErrorMessage DescribeRegionError(std::uint32_t errorId);
