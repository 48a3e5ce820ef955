#include "platform/detail/thread_state.h"

#include <time.h>

#include "platform/detail/qt_app.h"
#include "platform/detail/window_tree.h"

namespace pm::detail {

namespace {

// The calling thread's state; its destructor closes what a thread that never called
// Terminate left open. It runs among the thread's other thread-local destructors, when the
// layer's own lookup caches and the program's objects may be gone, so it calls no window
// procedure; the main thread's is left alone at the process's exit altogether.
struct CurrentHolder {
  std::shared_ptr<ThreadState> state = std::make_shared<ThreadState>();
  ~CurrentHolder() {
    if (IsProcessMainThread()) return;
    state->DestroyQueue(false);
    state->Close();
  }
};

CurrentHolder& Holder() {
  thread_local CurrentHolder holder;
  return holder;
}

// How long a wait for a quick answer spins before it sleeps.
constexpr auto kSpin = std::chrono::microseconds(40);
// How often a thread busy with our messages lets Qt handle its events, by the kernel's
// coarse clock (it ticks every few milliseconds and costs no call).
constexpr std::uint32_t kQtSliceMs = 2;

// Answers a send and wakes its sender; the record may go as soon as done is stored.
void Answer(SendRecord* record, MResult result) {
  record->result = result;
  std::shared_ptr<ThreadState> sender = std::move(record->sender);
  record->done.store(true, std::memory_order_release);
  sender->Wake();
}

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace

HandleTable<ThreadState>& Connections() {
  static auto& table = *new HandleTable<ThreadState>();
  return table;
}

HandleTable<ThreadState>& Queues() {
  static auto& table = *new HandleTable<ThreadState>();
  return table;
}

ThreadState& ThreadState::Current() {
  return *Holder().state;
}
std::shared_ptr<ThreadState> ThreadState::CurrentShared() {
  return Holder().state;
}

ThreadState::ThreadState() : onProcessMainThread_(IsProcessMainThread()) {}
ThreadState::~ThreadState() = default;

bool ThreadState::IsCurrent() const {
  return Holder().state.get() == this;
}

bool ThreadState::RunsQt() const {
  return onProcessMainThread_ && QtReady();
}

Hab ThreadState::Open() {
  if (habId_.load(std::memory_order_acquire) == 0) {
    habId_.store(Connections().Add(shared_from_this()), std::memory_order_release);
  }
  return hab();
}

void ThreadState::Close() {
  const std::uint32_t id = habId_.exchange(0, std::memory_order_acq_rel);
  if (id != 0) Connections().Remove(id);
}

void ThreadState::SetError(std::uint16_t code) {
  std::lock_guard lock(errorMutex_);
  lastError_ = MakeErrorId(SEVERITY_ERROR, code);
}

ErrorId ThreadState::TakeError() {
  std::lock_guard lock(errorMutex_);
  return std::exchange(lastError_, 0);
}

std::optional<ErrorInfo> ThreadState::TakeErrorInfo() {
  const ErrorId id = TakeError();
  if (id == 0) return std::nullopt;
  return ErrorInfo{id, ErrorText(ErrorCode(id))};
}

Hmq ThreadState::CreateQueue(std::size_t capacity) {
  {
    std::lock_guard lock(queueMutex_);
    if (accepting_) return Hmq{};
    rings_.push_back(std::make_unique<PostedRing>(capacity));
    ring_.store(rings_.back().get(), std::memory_order_release);
    accepting_ = true;
  }
  hmqId_.store(Queues().Add(shared_from_this()), std::memory_order_release);
  return hmq();
}

void ThreadState::DestroyQueue(bool destroyWindows) {
  const std::uint32_t id = hmqId_.exchange(0, std::memory_order_acq_rel);
  if (id == 0) return;
  if (destroyWindows) DestroyWindowsOf(*this);
  Queues().Remove(id);
  {
    std::lock_guard lock(queueMutex_);
    accepting_ = false;
    if (PostedRing* ring = ring_.exchange(nullptr)) ring->Close();
  }
  FailPendingSends();
}

bool ThreadState::Post(const Qmsg& m, bool* full) {
  *full = false;
  PostedRing* ring = ring_.load(std::memory_order_acquire);
  if (ring == nullptr) return false;
  if (!ring->Push(m)) {
    *full = ring_.load(std::memory_order_acquire) == ring;
    return false;
  }
  // The owner, if it sleeps, announced it before its last look at the ring.
  if (sleeping_.load(std::memory_order_seq_cst) != 0) Wake();
  return true;
}

bool ThreadState::TakePosted(Hwnd filter, Msg first, Msg last, bool remove, Qmsg* out,
                             std::uint64_t* scanned) {
  PostedRing* ring = ring_.load(std::memory_order_acquire);
  return ring != nullptr && ring->Take(filter, first, last, remove, out, scanned);
}

Msg ThreadState::Head() const {
  PostedRing* ring = ring_.load(std::memory_order_acquire);
  return ring != nullptr ? ring->Head() : 0;
}

bool ThreadState::EnqueueSend(SendRecord* record) {
  {
    std::lock_guard lock(queueMutex_);
    if (!accepting_) return false;
    sends_.push_back(record);
    sendCount_.fetch_add(1, std::memory_order_release);
  }
  Wake();
  if (RunsQt()) QtRequestServeSends();
  return true;
}

bool ThreadState::ServeSends() {
  bool served = false;
  for (;;) {
    if (sendCount_.load(std::memory_order_acquire) == 0) break;
    SendRecord* record = nullptr;
    {
      std::lock_guard lock(queueMutex_);
      if (sends_.empty()) break;
      record = sends_.front();
      sends_.pop_front();
      sendCount_.fetch_sub(1, std::memory_order_release);
    }
    Answer(record, record->call
                       ? record->call()
                       : CallWindowProc(record->hwnd, record->msg, record->mp1, record->mp2));
    served = true;
  }
  if (needSyncPaintCount.load(std::memory_order_acquire) != 0) served |= ServeSyncPaints(*this);
  return served;
}

void ThreadState::FailPendingSends() {
  std::deque<SendRecord*> pending;
  {
    std::lock_guard lock(queueMutex_);
    pending.swap(sends_);
    sendCount_.store(0, std::memory_order_release);
  }
  for (SendRecord* record : pending) Answer(record, 0);
}

void ThreadState::Wake() {
  wake_.fetch_add(1, std::memory_order_seq_cst);
  const std::uint32_t how = sleeping_.load(std::memory_order_seq_cst);
  if (how == 1) {
    std::lock_guard lock(sleepMutex_);
    sleepCv_.notify_all();
  } else if (how == 2) {
    QtWakeUp();
  }
}

void ThreadState::Sleep(std::uint32_t seen, std::optional<Clock::time_point> deadline, bool spin,
                        std::optional<std::uint64_t> postedAt) {
  PostedRing* ring = postedAt ? ring_.load(std::memory_order_acquire) : nullptr;
  auto moved = [&] {
    return wake_.load(std::memory_order_seq_cst) != seen ||
           (ring != nullptr && ring->PublishedAt(*postedAt));
  };
  if (spin) {
    // The first looks come before any clock: an answer is often already on its way.
    for (int i = 0; i < 256; ++i) {
      if (moved()) return;
      Pause();
    }
    const auto until = Clock::now() + kSpin;
    do {
      for (int i = 0; i < 64; ++i) {
        if (moved()) return;
        Pause();
      }
    } while (Clock::now() < until);
  }
  const bool qt = RunsQt();
  // Announce the sleep before the last look at the word and the ring; a waker or a poster
  // changes them before it looks at the announcement, so one of the two sees the other.
  sleeping_.store(qt ? 2 : 1, std::memory_order_seq_cst);
  if (!moved()) {
    if (qt) {
      QtWaitForEvents(deadline);
      lastQtRun_ = MessageTime();
    } else {
      std::unique_lock lock(sleepMutex_);
      if (deadline) {
        sleepCv_.wait_until(lock, *deadline, moved);
      } else {
        sleepCv_.wait(lock, moved);
      }
    }
  }
  sleeping_.store(0, std::memory_order_seq_cst);
}

bool ThreadState::WaitUntil(const std::function<bool()>& done,
                            std::optional<Clock::time_point> deadline, bool spin) {
  for (;;) {
    const std::uint32_t seen = WakeCount();
    LetQtRun();
    ServeSends();
    if (done()) return true;
    if (deadline && Clock::now() >= *deadline) return false;
    Sleep(seen, deadline, spin);
  }
}

void ThreadState::LetQtRun() {
  if (!RunsQt()) return;
  const std::uint32_t now = MessageTime();
  if (now - lastQtRun_ < kQtSliceMs) return;
  lastQtRun_ = now;
  QtProcessPending();
}

void SetError(std::uint16_t code) {
  ThreadState::Current().SetError(code);
}

bool IsCallersHab(const ThreadState& ts, Hab hab) {
  if (hab && hab == ts.hab()) return true;
  SetError(ERR_INVALID_HAB);
  return false;
}

bool SendAndWait(ThreadState& target, SendRecord* record) {
  ThreadState& self = ThreadState::Current();
  record->sender = self.shared_from_this();
  if (!target.EnqueueSend(record)) return false;
  self.WaitUntil([&] { return record->done.load(std::memory_order_acquire); }, std::nullopt, true);
  return true;
}

MResult CallOnThread(ThreadState& target, std::function<MResult()> call) {
  if (target.IsCurrent()) return call();
  SendRecord record;
  record.call = std::move(call);
  return SendAndWait(target, &record) ? record.result : 0;
}

std::uint32_t MessageTime() {
  // A millisecond stamp needs no more than the kernel's coarse clock, which costs no call.
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

}  // namespace pm::detail
