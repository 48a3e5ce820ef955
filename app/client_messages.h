// The messages queued to the main thread for the client window, packed and unpacked
// here and nowhere else. They carry no window: the main loop hands them to the client.
#pragma once

#include <cstdint>
#include <memory>

#include "app/app_state.h"

#include "platform/types.h"

// UM_READY: the drawing thread runs.
bool PostReady();

// UM_PICKUP: button 1 went down on the scale of this id.
bool PostPickUp(std::uint16_t scaleId);
std::uint16_t PickedScaleOf(pm::MParam mp1);

// UM_FILEDONE: the file worker ended operation (completed: ran to its end) and is idle.
struct FileDone {
  std::uint32_t operation = 0;
  bool completed = false;
};
bool PostFileDone(std::uint32_t operation, bool completed);
FileDone FileDoneOf(pm::MParam mp1, pm::MParam mp2);

// UM_READPROGRESS: a read has gone on for another half second, or has ended.
bool PostReadProgress();

// UM_FOLLOWEND and UM_FOLLOWAPPEND go to the client window itself.
// UM_FOLLOWEND: following ended by itself; reread is the read that takes the file in
// again, or 0.
bool PostFollowEnd(std::uint32_t reread);
std::uint32_t FollowRereadOf(pm::MParam mp1);

// UM_FOLLOWAPPEND: rows were appended to the followed file's columns.
struct FollowGrowth {
  AxisLimits before;  // the data's whole view when the last of these was made
  AxisLimits after;   // and with the rows appended since
};
bool PostFollowAppend(std::unique_ptr<FollowGrowth> growth);
std::unique_ptr<FollowGrowth> TakeFollowGrowth(pm::MParam mp1);
