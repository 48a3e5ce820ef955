// The messages queued to the main thread for the client window, packed and unpacked
// here and nowhere else. They carry no window: the main loop hands them to the client.
#pragma once

#include <cstdint>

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
