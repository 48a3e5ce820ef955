// How tests wait for what another thread, the window system or another process is to make
// hold: they check for it with a time limit, never sleep a fixed time.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace testwait {

// Long enough for a slow sanitizer build; a test that expects more passes its own.
inline constexpr std::chrono::milliseconds kWaitLimit = std::chrono::seconds(10);

inline void PauseBriefly() {
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Runs between() until done() holds (done() is asked first); false once limit has passed.
// between() serves the thread's messages, when it has any, or pauses.
inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = kWaitLimit,
                      const std::function<void()>& between = PauseBriefly) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    between();
  }
  return true;
}

}  // namespace testwait
