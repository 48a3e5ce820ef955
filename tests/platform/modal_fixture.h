// Driving modal windows: while the main thread sits in a modal loop, a helper thread waits
// for the modal window to show and then acts on it as the user would (the layer runs those
// calls on the main thread, which serves them inside its modal loop).
#pragma once

#include <chrono>
#include <optional>

#include "fixture.h"
#include "platform/probe.h"

namespace pmtest {

// The topmost modal window once there is one of that kind; nothing when the limit passed.
inline std::optional<pm::probe::ModalWindowState> WaitForModal(
    pm::probe::ModalWindowState::Kind kind, std::chrono::milliseconds limit = kLimit) {
  std::optional<pm::probe::ModalWindowState> state;
  if (!testwait::WaitUntil(
          [&] { return (state = pm::probe::QueryModalWindow()) && state->kind == kind; }, limit,
          PauseServingSends))
    return std::nullopt;
  return state;
}

// Waits until done() holds, serving sends but taking no posted message (a WM_QUIT that a
// modal loop put back stays for the test to see); false when the limit passed.
inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = kLimit) {
  return testwait::WaitUntil(done, limit, PauseServingSends);
}

}  // namespace pmtest
