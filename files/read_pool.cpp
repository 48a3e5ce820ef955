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

  void Run(std::function<void()> task) {
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
  }

 private:
  void Serve(int nice) {
    // On Linux a thread id names one thread: only this one is lowered.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice);
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return ending_ || !tasks_.empty(); });
        if (tasks_.empty()) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool ending_ = false;
  std::vector<std::jthread> threads_;  // last: they end before what they use goes
};

}  // namespace

int ReadPoolThreads() {
  static const int threads = AvailableCores() - 1;
  return threads;
}

void RunOnReadPool(std::function<void()> task) {
  if (ReadPoolThreads() == 0) {
    task();
    return;
  }
  static ReadPool pool(ReadPoolThreads());
  pool.Run(std::move(task));
}
