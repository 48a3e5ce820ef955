#include "files/read_ticker.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "app/client_messages.h"
#include "files/read_progress.h"

namespace {

struct Ticker {
  std::mutex mutex;
  std::condition_variable stop;
  bool running = false;  // under mutex, as the rest
  std::uint64_t serial = 0;
  std::string name;
  std::uint64_t size = 0;
  std::thread thread;  // the file worker's alone

  // Ends the ticks of the read that runs, with one last one, and waits for them.
  void Stop() {
    {
      std::lock_guard lock(mutex);
      running = false;
    }
    stop.notify_all();
    if (thread.joinable()) thread.join();
  }
  // Every read ends its ticks before the worker ends; this is for a read that a test
  // leaves unended (a process whose worker did not end leaves without its statics).
  ~Ticker() { Stop(); }
};

Ticker& TheTicker() {
  static Ticker ticker;
  return ticker;
}

void Tick(Ticker& t) {
  std::unique_lock lock(t.mutex);
  const auto step = std::chrono::milliseconds(kProgressTickMs);
  while (!t.stop.wait_for(lock, step, [&t] { return !t.running; })) {
    lock.unlock();
    PostReadProgress();
    lock.lock();
  }
  lock.unlock();
  PostReadProgress();  // the read has ended
}

}  // namespace

void BeginReadProgress(std::FILE* file) {
  Ticker& t = TheTicker();
  if (t.thread.joinable()) EndReadProgress();  // one read at a time: an unended one ends here
  std::string name = FileBaseName(file);
  const std::uint64_t size = SizeToRead(file);
  {
    std::lock_guard lock(t.mutex);
    SetBytesRead(0);
    t.running = true;
    ++t.serial;
    t.name = std::move(name);
    t.size = size;
  }
  try {
    t.thread = std::thread(Tick, std::ref(t));
  } catch (const std::system_error&) {
    // Without a thread for the ticks the read goes on, showing no progress.
  }
}

void EndReadProgress() {
  TheTicker().Stop();
}

RunningRead QueryRunningRead() {
  Ticker& t = TheTicker();
  std::lock_guard lock(t.mutex);
  return {t.running, t.serial, t.name, t.size, BytesRead()};
}

bool PublishWhileReading(std::uint64_t serial, const std::function<void()>& publish) {
  Ticker& t = TheTicker();
  std::lock_guard lock(t.mutex);
  if (!t.running || t.serial != serial) return false;
  publish();
  return true;
}
