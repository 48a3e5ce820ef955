// What the layer keeps per thread: the connection with its last error, the message queue,
// the sends waiting to be served, and the one wake word that every wait of the thread
// sleeps on. Whatever another thread does for this thread (a post, a send, a send's
// answer, an invalidation, a semaphore post, a thread's end) bumps the wake word, and
// every wait serves the thread's sends before it sleeps again.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/detail/handles.h"
#include "platform/detail/posted_ring.h"
#include "platform/messages.h"

namespace pm::detail {

class ThreadState;
using Clock = std::chrono::steady_clock;

// A send waiting for its receiver, on the sender's stack while the sender waits. Either a
// window message or a call that the layer runs on the receiver's thread.
struct SendRecord {
  Hwnd hwnd;
  Msg msg = 0;
  MParam mp1 = 0;
  MParam mp2 = 0;
  std::function<MResult()> call;
  MResult result = 0;
  std::atomic<bool> done{false};
  std::shared_ptr<ThreadState> sender;
};

class ThreadState : public std::enable_shared_from_this<ThreadState> {
 public:
  // The calling thread's state, made on first use.
  static ThreadState& Current();
  static std::shared_ptr<ThreadState> CurrentShared();

  ThreadState();
  ~ThreadState();
  ThreadState(const ThreadState&) = delete;
  ThreadState& operator=(const ThreadState&) = delete;

  bool IsCurrent() const;
  // The thread that runs Qt (the process's main thread, once Qt's application exists).
  bool RunsQt() const;

  // Connection.
  Hab hab() const { return Hab{habId_.load(std::memory_order_acquire)}; }
  Hab Open();
  void Close();
  void SetError(std::uint16_t code);
  ErrorId TakeError();
  std::optional<ErrorInfo> TakeErrorInfo();

  // Queue.
  Hmq hmq() const { return Hmq{hmqId_.load(std::memory_order_acquire)}; }
  Hmq CreateQueue(std::size_t capacity);
  // Own thread: the queue goes with the thread's windows (WM_DESTROY sent to each); sends
  // still waiting are answered 0. Abandoning it at the thread's very end sends nothing: the
  // windows stay behind without a thread and are removed with their parents.
  void DestroyQueue(bool destroyWindows = true);
  // Any thread: false when there is no queue or it is full.
  bool Post(const Qmsg& m, bool* full);
  // Own thread: the oldest posted message that passes the filter; scanned receives the
  // position a wait for a further message watches (see PostedRing::Take).
  bool TakePosted(Hwnd filter, Msg first, Msg last, bool remove, Qmsg* out, std::uint64_t* scanned);
  // Own thread: the number of the oldest posted message, 0 for none.
  Msg Head() const;

  // Sends. Any thread: false when this thread has no queue to take it.
  bool EnqueueSend(SendRecord* record);
  // Own thread: serves the waiting sends and the synchronous paints; true when it did any.
  bool ServeSends();
  // Own thread: whether anything besides posted messages may want serving now (a send, a
  // synchronous paint, or Qt's events on the main thread): the get's fast path skips it all.
  bool MayNeedService() const {
    return onProcessMainThread_ || sendCount_.load(std::memory_order_acquire) != 0 ||
           needSyncPaintCount.load(std::memory_order_acquire) != 0;
  }

  // Waits. Any thread may wake; only the thread itself waits.
  void Wake();
  std::uint32_t WakeCount() const { return wake_.load(std::memory_order_acquire); }
  // Own thread: sleeps until the wake word moves from seen, or a message is posted at
  // position *postedAt when given, or the deadline passes; after an optional short spin
  // (for answers that come back within microseconds).
  void Sleep(std::uint32_t seen, std::optional<Clock::time_point> deadline, bool spin,
             std::optional<std::uint64_t> postedAt = std::nullopt);
  // Own thread: serves sends (and Qt's events on the Qt thread) until done() holds; false
  // when the deadline passed first.
  bool WaitUntil(const std::function<bool()>& done, std::optional<Clock::time_point> deadline,
                 bool spin);
  // Own thread, on the Qt thread: lets Qt handle its pending events when it has not for a
  // while, so that a thread busy with our messages never starves Qt's.
  void LetQtRun();

  // Guarded by the window tree's mutex: the windows of this thread, those with an update
  // region, and those of CS_SYNCPAINT classes that wait to be painted at once.
  std::set<std::uint32_t> windows;
  std::set<std::uint32_t> needPaint;
  std::set<std::uint32_t> needSyncPaint;
  std::atomic<std::size_t> needPaintCount{0};
  std::atomic<std::size_t> needSyncPaintCount{0};

 private:
  void FailPendingSends();

  const bool onProcessMainThread_;
  std::atomic<std::uint32_t> habId_{0};
  std::atomic<std::uint32_t> hmqId_{0};

  std::mutex errorMutex_;
  ErrorId lastError_ = 0;

  // The queue: the ring of posted messages (rings of destroyed queues are kept, since a
  // post may still be writing into one) and the waiting sends, guarded by queueMutex_.
  std::atomic<PostedRing*> ring_{nullptr};
  std::vector<std::unique_ptr<PostedRing>> rings_;  // own thread only
  std::mutex queueMutex_;
  bool accepting_ = false;
  std::deque<SendRecord*> sends_;
  std::atomic<std::size_t> sendCount_{0};

  // The wake word, on a cache line of its own; sleeping_ says how the thread sleeps (0
  // awake, 1 on the condition variable, 2 in Qt's event processing) so that a waker wakes
  // it the right way. Posts do not move the word: a sleeping owner watches its ring.
  alignas(64) std::atomic<std::uint32_t> wake_{0};
  std::atomic<std::uint32_t> sleeping_{0};
  std::mutex sleepMutex_;
  std::condition_variable sleepCv_;
  alignas(64) std::uint32_t lastQtRun_ = 0;  // MessageTime() of Qt's last turn
};

// The connections and queues by handle.
HandleTable<ThreadState>& Connections();
HandleTable<ThreadState>& Queues();

// Records an error in the calling thread's connection (dropped when it has none).
void SetError(std::uint16_t code);
// Whether hab is the connection of ts, the calling thread; ERR_INVALID_HAB when not.
bool IsCallersHab(const ThreadState& ts, Hab hab);
// The text of an error code.
const char* ErrorText(std::uint16_t code);

// Own thread, to another thread: queues record (with the calling thread as its sender) for
// target and waits, serving meanwhile, until target answers it; false when target has no
// queue to take it.
bool SendAndWait(ThreadState& target, SendRecord* record);

// Runs call on target's thread as a send is served there (at once when target is the
// calling thread), waiting and serving meanwhile; 0 when target has no queue.
MResult CallOnThread(ThreadState& target, std::function<MResult()> call);

// Milliseconds since the layer started, for Qmsg::time.
std::uint32_t MessageTime();

}  // namespace pm::detail
