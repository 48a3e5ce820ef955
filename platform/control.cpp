// Threads, event semaphores, sleeping, the bell, memory objects and the current directory.
#include "platform/control.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "platform/detail/qt_app.h"
#include "platform/detail/thread_state.h"
#include "platform/detail/waitable.h"

namespace pm {

using namespace detail;

namespace {

// The record stays in Threads() after the thread has ended, so WaitThread on an old id still finds
// it and answers at once.
struct ThreadRecord : Waitable {
  std::atomic<bool> ended{false};
  // Joined by the first wait after the end: what the thread's libraries keep per thread
  // (Qt's font caches) is released after its function returns, and must be gone before
  // the process may end.
  std::mutex joinMutex;
  std::thread thread;  // guarded by joinMutex
};

// Allocated once and not destroyed, so threads still running while the process exits can go on
// using the table.
HandleTable<ThreadRecord>& Threads() {
  static auto& table = *new HandleTable<ThreadRecord>();
  return table;
}

// Null on a thread that CreateThread did not start; ExitThread and WaitThread both test it.
thread_local ThreadRecord* gCurrentRecord = nullptr;

// Thrown by ExitThread, caught where the thread started.
struct ThreadExit {
  std::uint32_t result;
};

// Ends normally or through ThreadExit, which is caught here once the entry's frames have unwound.
// Another exception leaving entry would terminate the process.
void RunThread(const std::shared_ptr<ThreadRecord>& record, ThreadEntry entry, std::uintptr_t arg) {
  gCurrentRecord = record.get();
  try {
    entry(arg);
  } catch (const ThreadExit&) {
  }
  // What the thread left open goes before anyone learns that it ended.
  ThreadState& ts = ThreadState::Current();
  ts.DestroyQueue();
  ts.Close();
  gCurrentRecord = nullptr;
  // Pairs with the acquire load in WaitThread, and comes before WakeAll so that a woken waiter
  // finds the condition true.
  record->ended.store(true, std::memory_order_release);
  record->WakeAll();
}

// posted is the state that waits look at, posts the count since the last reset. A semaphore
// created posted starts with posts 0, so its first reset succeeds and answers 0.
struct EventSem : Waitable {
  std::string key;  // upper-cased name, empty for none
  std::atomic<bool> posted{false};
  std::uint32_t posts = 0;  // guarded by mutex
};

struct SemTable {
  HandleTable<EventSem> handles;
  std::mutex namesMutex;
  std::map<std::string, std::uint32_t> names;  // guarded by namesMutex
};

SemTable& Semaphores() {
  static auto& table = *new SemTable();
  return table;
}

std::string UpperCase(std::string_view s) {
  std::string out(s);
  // toupper is undefined for negative values other than EOF, which a signed char above 0x7F would
  // give; hence the cast.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// No value means waiting without end. A timeout of 0 gives the present moment, so the wait does
// not last.
std::optional<Clock::time_point> DeadlineAfter(std::uint32_t ms) {
  if (ms == SEM_INDEFINITE_WAIT) return std::nullopt;
  return Clock::now() + std::chrono::milliseconds(ms);
}

struct MemoryTable {
  std::mutex mutex;
  std::unordered_map<void*, std::size_t> sizes;  // guarded by mutex
};

MemoryTable& Memory() {
  static auto& table = *new MemoryTable();
  return table;
}

constexpr std::size_t kPage = 4096;
constexpr std::uint32_t kAccess = PAG_READ | PAG_WRITE | PAG_EXECUTE;

// Shared by both allocators, which differ in allowed: OBJ_GIVEABLE passes for AllocSharedMem and
// is refused for AllocMem. At least one access flag is needed beside PAG_COMMIT.
ApiRet Allocate(void** object, std::uint32_t size, std::uint32_t flags, std::uint32_t allowed) {
  if (object == nullptr || size == 0 || (flags & ~allowed) != 0 || (flags & PAG_COMMIT) == 0 ||
      (flags & kAccess) == 0) {
    return ERROR_INVALID_PARAMETER;
  }
  // Rounds up to whole pages: 1 gives 4096, 4097 gives 8192. Widening to size_t first keeps a size
  // near 4 GiB from wrapping where size_t has 64 bits.
  const std::size_t bytes = (std::size_t{size} + kPage - 1) / kPage * kPage;
  void* p = std::aligned_alloc(kPage, bytes);
  if (p == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  std::memset(p, 0, bytes);
  MemoryTable& m = Memory();
  std::lock_guard lock(m.mutex);
  // FreeMem releases only pointers entered here, so each object must be recorded before the caller
  // gets it.
  m.sizes.emplace(p, bytes);
  *object = p;
  return NO_ERROR;
}

}  // namespace

// The id is stored in tid only after the thread has been started, so entry may run before its
// creator's variable is set.
ApiRet CreateThread(Tid* tid, ThreadEntry entry, std::uintptr_t arg, std::uint32_t flags,
                    std::uint32_t) {
  if (tid == nullptr || entry == nullptr || flags != 0) return ERROR_INVALID_PARAMETER;
  auto record = std::make_shared<ThreadRecord>();
  const std::uint32_t id = Threads().Add(record);
  try {
    // The new thread may already be running while its handle is being assigned; the lock keeps a
    // joiner from touching the handle until that is done.
    std::lock_guard lock(record->joinMutex);
    record->thread = std::thread(RunThread, record, entry, arg);
  } catch (const std::system_error&) {
    // No thread started, so no one would ever set ended; a wait on this id would not finish.
    Threads().Remove(id);
    return ERROR_MAX_THRDS_REACHED;
  }
  *tid = Tid{id};
  return NO_ERROR;
}

// Waits in two stages: first for ended, serving sends meanwhile, then a plain join for the
// remaining per-thread cleanup.
ApiRet WaitThread(Tid tid) {
  std::shared_ptr<ThreadRecord> record = Threads().Find(tid.id);
  // A thread waiting for its own end would never return, so its own id is refused.
  if (!record || record.get() == gCurrentRecord) return ERROR_INVALID_THREADID;
  record->Wait([&] { return record->ended.load(std::memory_order_acquire); }, std::nullopt);
  std::lock_guard lock(record->joinMutex);
  // With several waiters the first one joins; the others find the handle no longer joinable and
  // succeed as well.
  if (record->thread.joinable()) record->thread.join();
  return NO_ERROR;
}

void ExitThread(std::uint32_t result) {
  // The exception has to reach RunThread: a catch-all on the way that does not rethrow would keep
  // the thread running.
  if (gCurrentRecord != nullptr) throw ThreadExit{result};
  std::exit(static_cast<int>(result));
}

ApiRet SetPriority(std::uint32_t scope, std::uint32_t priorityClass, std::int32_t delta, Tid tid) {
  if (scope != PRTYS_THREAD || delta < -31 || delta > 31) return ERROR_INVALID_PARAMETER;
  if (priorityClass != PRTYC_REGULAR) return ERROR_INVALID_PCLASS;
  if (tid && !Threads().Find(tid.id)) return ERROR_INVALID_THREADID;
  return NO_ERROR;
}

ApiRet CreateEventSem(std::string_view name, Hev* hev, std::uint32_t, bool posted) {
  if (hev == nullptr) return ERROR_INVALID_PARAMETER;
  auto sem = std::make_shared<EventSem>();
  sem->key = UpperCase(name);
  sem->posted.store(posted);
  SemTable& t = Semaphores();
  if (!name.empty()) {
    constexpr std::string_view kPrefix = "\\SEM32\\";
    // Compared after upper-casing, so "\sem32\a" is accepted as "\SEM32\A". The prefix alone, with
    // nothing after it, is refused.
    if (sem->key.size() <= kPrefix.size() || sem->key.compare(0, kPrefix.size(), kPrefix) != 0) {
      return ERROR_INVALID_NAME;
    }
    // Held from the lookup to the insertion, so two threads creating the same name cannot both
    // succeed.
    std::lock_guard lock(t.namesMutex);
    if (t.names.count(sem->key) != 0) return ERROR_DUPLICATE_NAME;
    const std::uint32_t id = t.handles.Add(sem);
    t.names.emplace(sem->key, id);
    *hev = Hev{id};
    return NO_ERROR;
  }
  *hev = Hev{t.handles.Add(sem)};
  return NO_ERROR;
}

ApiRet CloseEventSem(Hev hev) {
  SemTable& t = Semaphores();
  std::shared_ptr<EventSem> sem = t.handles.Find(hev.id);
  if (!sem) return ERROR_INVALID_HANDLE;
  {
    std::lock_guard lock(sem->mutex);
    if (!sem->waiters.empty()) return ERROR_SEM_BUSY;
  }
  std::lock_guard lock(t.namesMutex);
  // Frees the name for a new CreateEventSem.
  if (!sem->key.empty()) t.names.erase(sem->key);
  t.handles.Remove(hev.id);
  return NO_ERROR;
}

// The count is written even when the answer is ERROR_ALREADY_RESET: after two posts the first
// reset gives 2, the next gives 0 with that error.
ApiRet ResetEventSem(Hev hev, std::uint32_t* postCount) {
  std::shared_ptr<EventSem> sem = Semaphores().handles.Find(hev.id);
  if (!sem) return ERROR_INVALID_HANDLE;
  std::lock_guard lock(sem->mutex);
  if (postCount != nullptr) *postCount = sem->posts;
  if (!sem->posted.load()) return ERROR_ALREADY_RESET;
  sem->posted.store(false);
  sem->posts = 0;
  return NO_ERROR;
}

ApiRet PostEventSem(Hev hev) {
  std::shared_ptr<EventSem> sem = Semaphores().handles.Find(hev.id);
  if (!sem) return ERROR_INVALID_HANDLE;
  bool already = false;
  {
    std::lock_guard lock(sem->mutex);
    ++sem->posts;
    // exchange returns the previous state, which tells a first post from a repeated one.
    already = sem->posted.exchange(true, std::memory_order_release);
  }
  sem->WakeAll();
  return already ? ERROR_ALREADY_POSTED : NO_ERROR;
}

// A successful wait leaves the semaphore posted, so further waits pass at once until
// ResetEventSem.
ApiRet WaitEventSem(Hev hev, std::uint32_t timeoutMs) {
  std::shared_ptr<EventSem> sem = Semaphores().handles.Find(hev.id);
  if (!sem) return ERROR_INVALID_HANDLE;
  const bool posted = sem->Wait([&] { return sem->posted.load(std::memory_order_acquire); },
                                DeadlineAfter(timeoutMs));
  return posted ? NO_ERROR : ERROR_TIMEOUT;
}

ApiRet Sleep(std::uint32_t ms) {
  // The condition is never true, so only the deadline ends the wait; sends are served meanwhile.
  ThreadState::Current().WaitUntil([] { return false; },
                                   Clock::now() + std::chrono::milliseconds(ms), false);
  return NO_ERROR;
}

ApiRet Beep(std::uint32_t, std::uint32_t) {
  QtBeep();
  return NO_ERROR;
}

ApiRet AllocSharedMem(void** object, std::string_view name, std::uint32_t size,
                      std::uint32_t flags) {
  if (!name.empty()) return ERROR_INVALID_NAME;
  return Allocate(object, size, flags, kAccess | PAG_COMMIT | OBJ_TILE | OBJ_GIVEABLE);
}

ApiRet AllocMem(void** object, std::uint32_t size, std::uint32_t flags) {
  return Allocate(object, size, flags, kAccess | PAG_COMMIT | OBJ_TILE);
}

ApiRet FreeMem(void* object) {
  MemoryTable& m = Memory();
  {
    std::lock_guard lock(m.mutex);
    // Erasing under the lock claims the object: of two threads freeing it, one succeeds. Null,
    // unknown and already freed pointers stop here, before std::free.
    if (m.sizes.erase(object) == 0) return ERROR_INVALID_ADDRESS;
  }
  std::free(object);
  return NO_ERROR;
}

ApiRet QueryCurrentDir(std::string* directory) {
  if (directory == nullptr) return ERROR_INVALID_PARAMETER;
  std::error_code ec;
  // The error_code form reports failure without throwing; the caller's string is then left as it
  // was.
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  if (ec) return ERROR_PATH_NOT_FOUND;
  *directory = cwd.string();
  return NO_ERROR;
}

}  // namespace pm
