#include "platform/detail/thread_state.h"

#include <sys/syscall.h>
#include <unistd.h>

#include "platform/detail/qt_app.h"
#include "platform/detail/window_tree.h"

namespace pm::detail {

namespace {

std::uint64_t NativeThreadId() {
  return static_cast<std::uint64_t>(::syscall(SYS_gettid));
}

// The calling thread's state; its destructor closes what the thread left open. The main
// thread's is left alone at the process's exit, when the program's own objects may already
// be gone, so no window procedure is called then.
struct CurrentHolder {
  std::shared_ptr<ThreadState> state = std::make_shared<ThreadState>();
  ~CurrentHolder() {
    if (IsProcessMainThread()) return;
    state->DestroyQueue();
    state->Close();
  }
};

CurrentHolder& Holder() {
  thread_local CurrentHolder holder;
  return holder;
}

// How long a wait for a quick answer spins before it sleeps.
constexpr auto kSpin = std::chrono::microseconds(40);
// How often a thread busy with our messages lets Qt handle its events.
constexpr auto kQtSlice = std::chrono::milliseconds(2);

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

void PostedQueue::Erase(std::size_t i) {
  if (i == 0) {
    first_ = Index(1);
  } else {
    for (std::size_t j = i; j + 1 < count_; ++j) slots_[Index(j)] = slots_[Index(j + 1)];
  }
  --count_;
}

ThreadState& ThreadState::Current() {
  return *Holder().state;
}
std::shared_ptr<ThreadState> ThreadState::CurrentShared() {
  return Holder().state;
}

ThreadState::ThreadState() : nativeId_(NativeThreadId()) {}
ThreadState::~ThreadState() = default;

bool ThreadState::IsCurrent() const {
  return nativeId_ == NativeThreadId();
}

bool ThreadState::RunsQt() const {
  return nativeId_ == static_cast<std::uint64_t>(::getpid()) && QtReady();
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
    if (posted_) return Hmq{};
    posted_.emplace(capacity);
  }
  hmqId_.store(Queues().Add(shared_from_this()), std::memory_order_release);
  return hmq();
}

void ThreadState::DestroyQueue() {
  const std::uint32_t id = hmqId_.exchange(0, std::memory_order_acq_rel);
  if (id == 0) return;
  DestroyWindowsOf(*this);
  Queues().Remove(id);
  {
    std::lock_guard lock(queueMutex_);
    posted_.reset();
    head_.store(0, std::memory_order_release);
  }
  FailPendingSends();
}

bool ThreadState::Post(const Qmsg& m, bool* full) {
  *full = false;
  {
    std::lock_guard lock(queueMutex_);
    if (!posted_) return false;
    if (posted_->Full()) {
      *full = true;
      return false;
    }
    posted_->Push(m);
    if (posted_->Size() == 1) head_.store(m.msg, std::memory_order_release);
  }
  Wake();
  return true;
}

bool ThreadState::TakePosted(Hwnd filter, Msg first, Msg last, bool remove, Qmsg* out) {
  const bool anyNumber = first == 0 && last == 0;
  std::lock_guard lock(queueMutex_);
  if (!posted_) return false;
  for (std::size_t i = 0; i < posted_->Size(); ++i) {
    const Qmsg& m = posted_->At(i);
    if (filter && m.hwnd != filter) continue;
    if (!anyNumber && (m.msg < first || m.msg > last)) continue;
    *out = m;
    if (remove) {
      posted_->Erase(i);
      head_.store(posted_->Size() ? posted_->At(0).msg : 0, std::memory_order_release);
    }
    return true;
  }
  return false;
}

void ThreadState::DropPostedFor(const std::set<std::uint32_t>& windowIds) {
  std::lock_guard lock(queueMutex_);
  if (!posted_) return;
  posted_->EraseIf([&](const Qmsg& m) { return m.hwnd && windowIds.count(m.hwnd.id) != 0; });
  head_.store(posted_->Size() ? posted_->At(0).msg : 0, std::memory_order_release);
}

bool ThreadState::EnqueueSend(SendRecord* record) {
  {
    std::lock_guard lock(queueMutex_);
    if (!posted_) return false;
    sends_.push_back(record);
  }
  Wake();
  if (RunsQt()) QtRequestServeSends();
  return true;
}

bool ThreadState::ServeSends() {
  bool served = false;
  for (;;) {
    SendRecord* record = nullptr;
    {
      std::lock_guard lock(queueMutex_);
      if (sends_.empty()) break;
      record = sends_.front();
      sends_.pop_front();
    }
    MResult result = 0;
    if (record->call) {
      result = record->call();
    } else {
      result = CallWindowProc(record->hwnd, record->msg, record->mp1, record->mp2);
    }
    record->result = result;
    std::shared_ptr<ThreadState> sender = std::move(record->sender);
    record->done.store(true, std::memory_order_release);  // the record may go from here on
    sender->Wake();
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
  }
  for (SendRecord* record : pending) {
    record->result = 0;
    std::shared_ptr<ThreadState> sender = std::move(record->sender);
    record->done.store(true, std::memory_order_release);
    sender->Wake();
  }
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

void ThreadState::Sleep(std::uint32_t seen, std::optional<Clock::time_point> deadline, bool spin) {
  if (spin) {
    const auto until = Clock::now() + kSpin;
    do {
      for (int i = 0; i < 64; ++i) {
        if (wake_.load(std::memory_order_acquire) != seen) return;
        Pause();
      }
    } while (Clock::now() < until);
  }
  const bool qt = RunsQt();
  // Announce the sleep before the last look at the word; a waker bumps the word before it
  // looks at the announcement, so one of the two always sees the other.
  sleeping_.store(qt ? 2 : 1, std::memory_order_seq_cst);
  if (wake_.load(std::memory_order_seq_cst) == seen) {
    if (qt) {
      QtWaitForEvents(deadline);
      lastQtRun_ = Clock::now();
    } else {
      std::unique_lock lock(sleepMutex_);
      auto moved = [&] { return wake_.load(std::memory_order_acquire) != seen; };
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
  const auto now = Clock::now();
  if (now - lastQtRun_ < kQtSlice) return;
  lastQtRun_ = now;
  QtProcessPending();
}

void SetError(std::uint16_t code) {
  ThreadState::Current().SetError(code);
}

MResult CallOnThread(ThreadState& target, std::function<MResult()> call) {
  if (target.IsCurrent()) return call();
  ThreadState& self = ThreadState::Current();
  SendRecord record;
  record.call = std::move(call);
  record.sender = self.shared_from_this();
  if (!target.EnqueueSend(&record)) return 0;
  self.WaitUntil([&] { return record.done.load(std::memory_order_acquire); }, std::nullopt, true);
  return record.result;
}

std::uint32_t MessageTime() {
  static const auto start = Clock::now();
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

}  // namespace pm::detail
