#include "files/read_pool.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "tests/wait_until.h"

namespace {

int Nice() {
  return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
}

// One thread fewer than the cores the process may run on, each below the caller's
// priority; tasks that wait for each other all run at once.
TEST(ReadPool, HasOneThreadFewerThanTheCoresEachRunningNicer) {
  cpu_set_t cores;
  ASSERT_EQ(sched_getaffinity(0, sizeof cores, &cores), 0);
  const int threads = ReadPoolThreads();
  EXPECT_EQ(threads, CPU_COUNT(&cores) - 1);
  if (threads == 0) GTEST_SKIP() << "one core: the tasks run on the caller";

  std::mutex mutex;
  std::set<pid_t> seen;
  std::set<int> nices;
  int started = 0;
  std::atomic<int> finished{0};
  for (int i = 0; i < threads; ++i) {
    RunOnReadPool([&] {
      std::unique_lock lock(mutex);
      ++started;
      seen.insert(gettid());
      nices.insert(Nice());
      lock.unlock();
      // Held until every task has started: they can only all start on threads of their own.
      testwait::WaitUntil([&] {
        std::lock_guard again(mutex);
        return started == threads;
      });
      ++finished;
    });
  }
  ASSERT_TRUE(testwait::WaitUntil([&] {
    std::lock_guard lock(mutex);
    return started == threads;
  }));
  ASSERT_TRUE(testwait::WaitUntil([&] { return finished == threads; }));  // none uses the locals
  std::lock_guard lock(mutex);
  EXPECT_EQ(seen.size(), std::size_t(threads));
  EXPECT_EQ(seen.count(gettid()), 0u);
  ASSERT_EQ(nices.size(), 1u);
  EXPECT_GT(*nices.begin(), Nice());
}

}  // namespace
