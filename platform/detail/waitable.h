// Something that threads wait for while they serve their sends: the threads of
// DosWaitThread, event semaphores and the clipboard's exclusive use.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/detail/thread_state.h"

namespace pm::detail {

// Something waited for: threads waiting on it register, and whoever ends the wait wakes
// them all.
struct Waitable {
  std::mutex mutex;
  std::vector<std::shared_ptr<ThreadState>> waiters;  // guarded by mutex

  void WakeAll() {
    std::vector<std::shared_ptr<ThreadState>> wake;
    {
      std::lock_guard lock(mutex);
      wake = waiters;
    }
    for (const auto& ts : wake) ts->Wake();
  }

  // Waits, serving sends, until done() holds or the deadline passes.
  bool Wait(const std::function<bool()>& done, std::optional<Clock::time_point> deadline) {
    std::shared_ptr<ThreadState> self = ThreadState::CurrentShared();
    {
      std::lock_guard lock(mutex);
      waiters.push_back(self);
    }
    const bool ok = self->WaitUntil(done, deadline, false);
    std::lock_guard lock(mutex);
    waiters.erase(std::find(waiters.begin(), waiters.end(), self));
    return ok;
  }
};

}  // namespace pm::detail
