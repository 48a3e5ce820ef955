#include "files/read_pool.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// How much nicer than the thread that makes them the pool's threads run.
constexpr int kNiceStep = 5;

int AvailableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
  return CPU_COUNT(&cores);
}

class ReadPool {
 public:
  explicit ReadPool(int threads) {
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    for (int i = 0; i < threads; ++i)
      threads_.emplace_back([this, nice] { Serve(nice + kNiceStep); });
  }
  ~ReadPool() {
    {
      std::lock_guard lock(mutex_);
      ending_ = true;
    }
    wake_.notify_all();
  }  // the threads are joined as threads_ goes

  // Wakes one idle thread, unless every idle thread is being woken already; the woken
  // thread wakes the next while tasks are left, so that the caller pays for one wake
  // however many tasks it hands over.
  void Run(std::vector<std::function<void()>> tasks) {
    bool wake = false;
    {
      std::lock_guard lock(mutex_);
      for (auto& task : tasks) tasks_.push_back(std::move(task));
      wake = WakeLocked();
    }
    if (wake) wake_.notify_one();
  }

 private:
  // Whether an idle thread is to be woken, counted as being woken when it is.
  bool WakeLocked() {
    if (tasks_.empty() || idle_ <= waking_) return false;
    ++waking_;
    return true;
  }

  void Serve(int nice) {
    // On Linux a thread id names one thread: only this one is lowered.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice);
    for (;;) {
      std::function<void()> task;
      bool wake = false;
      {
        std::unique_lock lock(mutex_);
        while (!ending_ && tasks_.empty()) {
          ++idle_;
          wake_.wait(lock);
          --idle_;
          if (waking_ > 0) --waking_;  // a spurious wake may take one: at worst a wake more
        }
        if (tasks_.empty()) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
        wake = WakeLocked();
      }
      if (wake) wake_.notify_one();
      task();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool ending_ = false;
  int idle_ = 0;                       // threads waiting for a task
  int waking_ = 0;                     // of them, notified and not yet awake
  std::vector<std::jthread> threads_;  // last: they end before what they use goes
};

}  // namespace

int ReadPoolThreads() {
  static const int threads = AvailableCores() - 1;
  return threads;
}

void RunOnReadPool(std::function<void()> task) {
  std::vector<std::function<void()>> tasks;
  tasks.push_back(std::move(task));
  RunOnReadPool(std::move(tasks));
}

void RunOnReadPool(std::vector<std::function<void()>> tasks) {
  if (ReadPoolThreads() == 0) {
    for (auto& task : tasks) task();
    return;
  }
  static ReadPool pool(ReadPoolThreads());
  pool.Run(std::move(tasks));
}
