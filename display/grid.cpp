#include "display/grid.h"

#include <atomic>

namespace {

std::atomic<bool> Shown{false};

}  // namespace

void SetGridShown(bool shown) {
  Shown.store(shown, std::memory_order_relaxed);
}

bool GridShown() {
  return Shown.load(std::memory_order_relaxed);
}
