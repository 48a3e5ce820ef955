// What the program keeps about one scale window: its place and size in the client,
// its pick-up state and the bitmap that holds the client pels beneath it.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct ScaleRecord {
  std::int32_t xPos = 0;  // lower-left corner in client pels
  std::int32_t yPos = 0;
  pm::RectL rclWindow;  // the window's own rectangle as last queried
  std::int32_t cx = 0;
  std::int32_t cy = 0;
  pm::Hwnd hwnd;
  std::uint32_t fPicked = 0;  // from a button-1 press on it until it is dropped
  pm::Hbm hbmSave;
};
