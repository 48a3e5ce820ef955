// The message boxes of a running file operation.
#pragma once

#include <atomic>
#include <cstdint>

#include "app/app_state.h"
#include "app/message.h"

// Shows a failure of the running operation unless an abort or an exit was asked for
// meanwhile on state: then nobody waits for the operation's word, and a box would only
// hold up the stop (a Quit would wait behind it). False when it was not shown: the
// operation ends as a stopped one.
inline bool ShowFileOpMessage(const std::atomic<std::uint32_t>& state, const char* caption,
                              const char* text) {
  if (FileOpStopRequested(state)) return false;
  ShowMessage(caption, text);
  return true;
}
