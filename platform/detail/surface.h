// A frame's pixel surface: the pels of its client area, which the client and the client's
// children draw into and the frame's Qt window presents. Everything in it is guarded by
// guard, which every drawing call through a window's presentation space takes once.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/detail/raster.h"
#include "platform/types.h"

namespace pm::detail {

// The Qt side of a surface: asked (under the guard) to present soon after drawing.
class Presenter {
 public:
  virtual void RequestPresent() = 0;

 protected:
  ~Presenter() = default;
};

struct Surface {
  std::mutex guard;
  // Guarded by guard:
  std::vector<std::uint32_t> pixels;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint64_t stamp = 1;  // moves when the size or a window's place on the surface changes
  RectL dirty;              // drawn since the last present
  bool presentRequested = false;
  Presenter* presenter = nullptr;  // set and cleared on the main thread

  Canvas GetCanvas() { return {pixels.data(), width, height}; }
  // A new size; the pels that stay keep their place from the lower-left corner, new ones
  // are black.
  void Resize(std::int32_t newWidth, std::int32_t newHeight);
  // Records drawing in rect (surface pels) and asks for a present once per present.
  void MarkDrawn(const RectL& rect);
};

}  // namespace pm::detail
