// Threads, event semaphores, sleeping, memory objects and the current directory.
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "fixture.h"

namespace {

using namespace pmtest;
using Clock = std::chrono::steady_clock;

// A post is counted even when it answers ERROR_ALREADY_POSTED: the two posts below make the reset
// report 2. Waiting takes nothing from the count, so both waits after the posts succeed.
TEST(EventSem, CountsPostsUntilResetAndTimesOut) {
  pm::Hev hev;
  ASSERT_EQ(pm::CreateEventSem("", &hev, 0, false), pm::NO_ERROR);
  EXPECT_EQ(pm::WaitEventSem(hev, pm::SEM_IMMEDIATE_RETURN), pm::ERROR_TIMEOUT);
  EXPECT_EQ(pm::PostEventSem(hev), pm::NO_ERROR);
  EXPECT_EQ(pm::PostEventSem(hev), pm::ERROR_ALREADY_POSTED);
  EXPECT_EQ(pm::WaitEventSem(hev, 10000), pm::NO_ERROR);
  EXPECT_EQ(pm::WaitEventSem(hev, 0), pm::NO_ERROR);  // stays posted until reset
  // Starts at a value neither reset should report, so the checks for 2 and then 0 show that each
  // call writes the count, even the one that answers ERROR_ALREADY_RESET.
  std::uint32_t count = 99;
  EXPECT_EQ(pm::ResetEventSem(hev, &count), pm::NO_ERROR);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(pm::ResetEventSem(hev, &count), pm::ERROR_ALREADY_RESET);
  EXPECT_EQ(count, 0u);
  const auto start = Clock::now();
  EXPECT_EQ(pm::WaitEventSem(hev, 60), pm::ERROR_TIMEOUT);
  // Only the lower bound is checked, because a busy machine may wake the thread later than 60 ms.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(60));
  EXPECT_EQ(pm::CloseEventSem(hev), pm::NO_ERROR);
  EXPECT_EQ(pm::PostEventSem(hev), pm::ERROR_INVALID_HANDLE);
}

TEST(EventSem, NamesAreUniqueInAnyCase) {
  pm::Hev files, again;
  ASSERT_EQ(pm::CreateEventSem("\\sem32\\files", &files, 0, false), pm::NO_ERROR);
  EXPECT_EQ(pm::CreateEventSem("\\SEM32\\FILES", &again, 0, false), pm::ERROR_DUPLICATE_NAME);
  EXPECT_EQ(pm::CreateEventSem("files", &again, 0, false), pm::ERROR_INVALID_NAME);
  EXPECT_EQ(pm::CreateEventSem("\\sem32\\", &again, 0, false), pm::ERROR_INVALID_NAME);
  EXPECT_EQ(pm::CloseEventSem(files), pm::NO_ERROR);
  ASSERT_EQ(pm::CreateEventSem("\\sem32\\files", &again, 0, true), pm::NO_ERROR);
  EXPECT_EQ(pm::WaitEventSem(again, 0), pm::NO_ERROR);  // created posted
  pm::CloseEventSem(again);
}

TEST(EventSem, APostWakesAWaiterOnAnotherThread) {
  pm::Hev hev;
  pm::CreateEventSem("", &hev, 0, false);
  pm::ApiRet rc = 1;
  {
    // The post may come before or after this wait begins; either order passes, since a posted
    // semaphore stays posted. The inner block destroys the helper before rc, which is not atomic,
    // is read.
    Helper waiter([&](pm::Hab) { rc = pm::WaitEventSem(hev, pm::SEM_INDEFINITE_WAIT); }, false);
    pm::PostEventSem(hev);
  }
  EXPECT_EQ(rc, pm::NO_ERROR);
  pm::CloseEventSem(hev);
}

// Lives on the test's stack while the thread writes to it, so the test has to wait for the thread
// before it returns.
struct EarlyEnd {
  std::atomic<bool> unwound{false};
  std::atomic<bool> pastExit{false};
  std::atomic<std::uint32_t> hmq{0};
};

// Its destructor runs only if the stack is unwound, which tells an orderly exit from a thread that
// is simply cut off.
struct SetOnExit {
  std::atomic<bool>* flag;
  ~SetOnExit() { *flag = true; }
};

void EndsEarly(std::uintptr_t arg) {
  auto* run = reinterpret_cast<EarlyEnd*>(arg);
  SetOnExit guard{&run->unwound};
  const pm::Hab hab = pm::Initialize(0);
  run->hmq = pm::CreateMsgQueue(hab, 10).id;  // left open: the layer closes it
  EXPECT_EQ(pm::SetPriority(pm::PRTYS_THREAD, pm::PRTYC_REGULAR, 0, {}), pm::NO_ERROR);
  pm::ExitThread(0);
  // Reached only if ExitThread returns; the test expects the flag to stay false.
  run->pastExit = true;
}

TEST(Threads, ExitEndsOnlyTheThreadUnwindingItAndWaitSeesTheEnd) {
  EarlyEnd run;
  pm::Tid tid;
  ASSERT_EQ(pm::CreateThread(&tid, &EndsEarly, reinterpret_cast<std::uintptr_t>(&run), 0, 8192),
            pm::NO_ERROR);
  ASSERT_EQ(pm::WaitThread(tid), pm::NO_ERROR);
  EXPECT_TRUE(run.unwound);
  EXPECT_FALSE(run.pastExit);
  EXPECT_NE(run.hmq.load(), 0u);
  // The id was valid while the thread ran, so a refused post shows that the queue went with its
  // thread.
  EXPECT_FALSE(pm::PostQueueMsg(pm::Hmq{run.hmq}, pm::WM_USER, 0, 0));
  EXPECT_EQ(pm::WaitThread(tid), pm::NO_ERROR);  // already ended
  EXPECT_EQ(pm::WaitThread(pm::Tid{123456}), pm::ERROR_INVALID_THREADID);
  EXPECT_EQ(pm::SetPriority(pm::PRTYS_THREAD, 4, 0, {}), pm::ERROR_INVALID_PCLASS);
  EXPECT_EQ(pm::CreateThread(&tid, nullptr, 0, 0, 8192), pm::ERROR_INVALID_PARAMETER);
}

// What a thread keeps in thread-local storage, as Qt keeps its font caches, is destroyed
// after the thread's function has returned; the process may end as soon as a wait has
// answered, so the wait answers only after that.
std::atomic<bool> gThreadStorageGone{false};
// The destructor acts only in a thread that set used. Its 50 ms pause makes a wait that answers
// too early, right after the thread's function returns, find gThreadStorageGone still false.
struct SlowThreadStorage {
  bool used = false;
  ~SlowThreadStorage() {
    if (!used) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    gThreadStorageGone = true;
  }
};
thread_local SlowThreadStorage gThreadStorage;

TEST(Threads, WaitAnswersOnceTheThreadsOwnStorageIsGone) {
  pm::Tid tid;
  ASSERT_EQ(pm::CreateThread(
                &tid, [](std::uintptr_t) { gThreadStorage.used = true; }, 0, 0, 8192),
            pm::NO_ERROR);
  ASSERT_EQ(pm::WaitThread(tid), pm::NO_ERROR);
  EXPECT_TRUE(gThreadStorageGone);
  EXPECT_EQ(pm::WaitThread(tid), pm::NO_ERROR);  // joined already
}

// Sizes are rounded up to whole pages: 4012 bytes asked for give 4096 usable ones, which is why
// the loop and the memset run past the requested size.
TEST(Memory, ObjectsAreZeroFilledWholePagesUntilFreed) {
  void* block = nullptr;
  constexpr std::uint32_t kGiveable = pm::PAG_READ | pm::PAG_WRITE | pm::PAG_EXECUTE |
                                      pm::PAG_COMMIT | pm::OBJ_TILE | pm::OBJ_GIVEABLE;
  // Stops the build if a change to the flag constants alters their combined value.
  static_assert(kGiveable == 0x257);
  ASSERT_EQ(pm::AllocSharedMem(&block, "", 4012, kGiveable), pm::NO_ERROR);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 4096, 0u);
  const auto* bytes = static_cast<const unsigned char*>(block);
  for (int i = 0; i < 4096; ++i) ASSERT_EQ(bytes[i], 0) << i;
  std::memset(block, 0xAB, 4096);  // the whole page is ours
  EXPECT_EQ(pm::FreeMem(block), pm::NO_ERROR);
  EXPECT_EQ(pm::FreeMem(block), pm::ERROR_INVALID_ADDRESS);

  void* info = nullptr;
  ASSERT_EQ(pm::AllocMem(&info, 68, pm::PAG_COMMIT | pm::PAG_READ | pm::PAG_WRITE), pm::NO_ERROR);
  EXPECT_EQ(pm::FreeMem(info), pm::NO_ERROR);
  // Refused for lack of PAG_COMMIT; the next call has it but asks for zero bytes.
  EXPECT_EQ(pm::AllocMem(&info, 68, pm::PAG_READ | pm::PAG_WRITE), pm::ERROR_INVALID_PARAMETER);
  EXPECT_EQ(pm::AllocMem(&info, 0, pm::PAG_COMMIT | pm::PAG_READ), pm::ERROR_INVALID_PARAMETER);
  EXPECT_EQ(pm::AllocSharedMem(&info, "\\SHAREMEM\\X", 64, kGiveable), pm::ERROR_INVALID_NAME);
}

// The directory is compared as a path, not as raw text, and the sleep is checked only for not
// ending early.
TEST(Control, CurrentDirectorySleepAndBeep) {
  std::string dir;
  ASSERT_EQ(pm::QueryCurrentDir(&dir), pm::NO_ERROR);
  EXPECT_EQ(std::filesystem::path(dir), std::filesystem::current_path());
  const auto start = Clock::now();
  EXPECT_EQ(pm::Sleep(30), pm::NO_ERROR);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30));
  EXPECT_EQ(pm::Beep(100, 10), pm::NO_ERROR);
}

}  // namespace
