/*
 * Carries messages between threads and hands them to window procedures. A post goes to the queue
 * of the window's owning thread, while a send calls the procedure directly on that thread or waits
 * for it from another. GetMsg, GetMsgUnless and PeekMsg all retrieve through FindMessage, which
 * also serves waiting sends, so a thread that stops retrieving holds up its senders. A thread
 * calls Initialize, then CreateMsgQueue, before GetMsg can work. Failures are mostly recorded with
 * SetError and collected through GetLastError or GetErrorInfo.
 */
#include "platform/messages.h"

#include "platform/clipboard.h"
#include "platform/graphics.h"

#include "platform/detail/modal_loop.h"
#include "platform/detail/qt_app.h"
#include "platform/detail/thread_state.h"
#include "platform/detail/window_tree.h"

namespace pm {

using namespace detail;

namespace {

constexpr std::size_t kDefaultQueueSize = 1024;

// Post refuses for two reasons, and full tells them apart: a queue with no room, or no queue at
// all.
bool PostTo(ThreadState& ts, const Qmsg& m) {
  bool full = false;
  if (ts.Post(m, &full)) return true;
  SetError(full ? ERR_QUEUE_FULL : ERR_NO_QUEUE);
  return false;
}

// The pair 0, 0 means no filter; otherwise both ends are included. The range 0x0020 to 0x0029 lets
// WM_PAINT (0x0023) through, 0x0070 to 0x0076 does not.
bool WantsPaint(Msg first, Msg last) {
  return (first == 0 && last == 0) || (first <= WM_PAINT && WM_PAINT <= last);
}

// Serves sends, then takes the oldest posted message that passes the filter, then makes a
// paint message; the order of the window services. scanned receives the position of the
// ring that a wait for a further posted message watches.
bool FindMessage(ThreadState& ts, Qmsg* out, Hwnd filter, Msg first, Msg last, bool remove,
                 std::uint64_t* scanned) {
  if (ts.MayNeedService()) {
    ts.LetQtRun();
    ts.ServeSends();
  }
  // Each turn either returns a message or discards one whose window has gone. When only peeking,
  // the discard needs a second call that removes, or the loop would find the same message again
  // and again. Messages without a window skip the window test.
  while (ts.TakePosted(filter, first, last, remove, out, scanned)) {
    if (!out->hwnd || FindWindowQuiet(out->hwnd)) return true;
    // Posted to a window that has gone since: such messages are never delivered.
    if (!remove) ts.TakePosted(filter, first, last, true, out, scanned);
  }
  // Paint messages are not stored in the queue but made here when nothing posted matches. The
  // count spares the search when no window needs painting; the search can still come back empty,
  // for instance because of the window filter.
  if (WantsPaint(first, last) && ts.needPaintCount.load(std::memory_order_acquire) != 0) {
    if (std::shared_ptr<Window> w = NextWindowToPaint(ts, filter)) {
      *out = {w->handle(), WM_PAINT, 0, 0, MessageTime(), {}};
      return true;
    }
  }
  return false;
}

}  // namespace

const char* detail::ErrorText(std::uint16_t code) {
  switch (code) {
    case ERR_INVALID_HWND:
      return "An invalid window handle was specified.";
    case ERR_INVALID_HMQ:
      return "An invalid message queue handle was specified.";
    case ERR_INVALID_HAB:
      return "The anchor block is not the calling thread's.";
    case ERR_INVALID_PARAMETER:
      return "A parameter was out of range.";
    case ERR_QUEUE_EXISTS:
      return "The thread already has a message queue.";
    case ERR_NO_QUEUE:
      return "The thread has no message queue.";
    case ERR_QUEUE_FULL:
      return "The message queue is full.";
    case ERR_CLASS_NOT_FOUND:
      return "The window class is not registered.";
    case ERR_CREATE_REFUSED:
      return "The window procedure refused the window's creation.";
    case ERR_NOT_OWNER:
      return "The window belongs to another thread.";
    case ERR_NO_WINDOW_SYSTEM:
      return "Frame windows are made on the main thread only.";
    case ERR_RESOURCE_NOT_FOUND:
      return "The resource was not found.";
    case ERR_CLIPBOARD_NOT_OPEN:
      return "The clipboard is not open on this thread.";
    case ERR_INVALID_FORMAT:
      return "The clipboard format is not supported.";
    case ERR_REGION_LOCKED:
      return "The region is in use by another thread.";
    case ERR_INVALID_HPS:
      return "An invalid presentation-space handle was specified.";
    case ERR_INVALID_HRGN:
      return "An invalid region handle was specified.";
    case ERR_PS_BUSY:
      return "The presentation space is busy on another thread.";
    case ERR_REGION_IS_CLIP:
      return "The region is selected as a clip region.";
    case ERR_INVALID_HDC:
      return "An invalid device-context handle was specified.";
    case ERR_INVALID_HBM:
      return "An invalid bitmap handle was specified.";
    case ERR_BITMAP_IN_USE:
      return "The bitmap is selected in another presentation space.";
    case ERR_INVALID_COLOR:
      return "The colour index is not in the colour table.";
    case ERR_UNSUPPORTED:
      return "The option is not supported.";
    default:
      return "Unknown error.";
  }
}

Hab Initialize(std::uint32_t) {
  if (IsProcessMainThread()) EnsureQtApplication();
  return ThreadState::Current().Open();
}

// A queue that is still there goes before the connection is closed, so the caller need not have
// called DestroyMsgQueue.
bool Terminate(Hab hab) {
  ThreadState& ts = ThreadState::Current();
  if (!IsCallersHab(ts, hab)) return false;
  ts.DestroyQueue();
  ts.Close();
  return true;
}

// The connection is looked up by its handle, not checked against the calling thread; an unknown
// hab answers 0.
ErrorId GetLastError(Hab hab) {
  std::shared_ptr<ThreadState> ts = Connections().Find(hab.id);
  return ts ? ts->TakeError() : 0;
}

std::optional<ErrorInfo> GetErrorInfo(Hab hab) {
  std::shared_ptr<ThreadState> ts = Connections().Find(hab.id);
  return ts ? ts->TakeErrorInfo() : std::nullopt;
}

Hmq CreateMsgQueue(Hab hab, std::int32_t size) {
  ThreadState& ts = ThreadState::Current();
  if (!IsCallersHab(ts, hab)) return {};
  // Negative sizes must be refused before the cast to size_t, which would turn -1 into an enormous
  // queue size. Zero asks for the default of 1024.
  if (size < 0) {
    SetError(ERR_INVALID_PARAMETER);
    return {};
  }
  const Hmq hmq = ts.CreateQueue(size == 0 ? kDefaultQueueSize : static_cast<std::size_t>(size));
  if (!hmq) SetError(ERR_QUEUE_EXISTS);
  return hmq;
}

bool DestroyMsgQueue(Hmq hmq) {
  ThreadState& ts = ThreadState::Current();
  // The null test is needed because a thread without a queue has a null hmq itself, and a null
  // argument would otherwise compare equal to it.
  if (!hmq || hmq != ts.hmq()) {
    SetError(ERR_INVALID_HMQ);
    return false;
  }
  ts.DestroyQueue();
  return true;
}

bool CancelShutdown(Hmq hmq, bool) {
  if (!Queues().Find(hmq.id)) {
    SetError(ERR_INVALID_HMQ);
    return false;
  }
  return true;
}

bool PostMsg(Hwnd hwnd, Msg msg, MParam mp1, MParam mp2) {
  std::shared_ptr<Window> w = FindWindow(hwnd);
  if (!w) return false;
  return PostTo(*w->owner, {hwnd, msg, mp1, mp2, MessageTime(), {}});
}

bool PostQueueMsg(Hmq hmq, Msg msg, MParam mp1, MParam mp2) {
  ThreadState* ts = CachedPeek(Queues(), hmq.id);
  // The state found must still have the named queue, or the post is refused. The message carries
  // no window, so DispatchMsg will ignore it and the receiving loop has to handle it itself.
  if (ts == nullptr || ts->hmq() != hmq) {
    SetError(ERR_INVALID_HMQ);
    return false;
  }
  return PostTo(*ts, {Hwnd{}, msg, mp1, mp2, MessageTime(), {}});
}

MResult SendMsg(Hwnd hwnd, Msg msg, MParam mp1, MParam mp2) {
  std::shared_ptr<Window> w = FindWindow(hwnd);
  if (!w) return 0;
  // The owning thread runs its procedure at once, past the queue; waiting for itself to serve the
  // send would never end.
  if (w->owner->IsCurrent()) return w->cls->proc(hwnd, msg, mp1, mp2);
  // The record lives on this stack frame, so the serving thread may use it only until SendAndWait
  // returns.
  SendRecord record;
  record.hwnd = hwnd;
  record.msg = msg;
  record.mp1 = mp1;
  record.mp2 = mp2;
  if (!SendAndWait(*w->owner, &record)) {
    SetError(ERR_NO_QUEUE);
    return 0;
  }
  return record.result;
}

// False means either WM_QUIT or a failed check, so a loop ends on both. A WM_QUIT outside the
// filter range is not taken, and the call goes on waiting.
bool GetMsg(Hab hab, Qmsg* qmsg, Hwnd filter, Msg first, Msg last) {
  ThreadState& ts = ThreadState::Current();
  if (!IsCallersHab(ts, hab) || qmsg == nullptr) return false;
  if (!ts.hmq()) {
    SetError(ERR_NO_QUEUE);
    return false;
  }
  for (;;) {
    // The count is read before the search so that Sleep can notice a wake that came during it.
    // Read afterwards, a message arriving in between could lie there while the thread sleeps.
    const std::uint32_t seen = ts.WakeCount();
    std::uint64_t scanned = 0;
    if (FindMessage(ts, qmsg, filter, first, last, true, &scanned)) return qmsg->msg != WM_QUIT;
    ts.Sleep(seen, std::nullopt, true, scanned);
  }
}

// True means that qmsg holds a message, even WM_QUIT, which the caller must look for itself,
// unlike with GetMsg. Testing stop first keeps a finished loop from taking a message meant for the
// next one.
bool detail::GetMsgUnless(Qmsg* qmsg, const std::function<bool()>& stop) {
  ThreadState& ts = ThreadState::Current();
  for (;;) {
    if (stop()) return false;
    const std::uint32_t seen = ts.WakeCount();
    std::uint64_t scanned = 0;
    if (FindMessage(ts, qmsg, {}, 0, 0, true, &scanned)) return true;
    // What ends the loop often happens inside Qt's event processing of the last wait.
    if (stop()) return false;
    ts.Sleep(seen, std::nullopt, false, scanned);
  }
}

// Answers at once instead of sleeping, and gives true for WM_QUIT as for other messages. Without
// PM_REMOVE the message found stays queued.
bool PeekMsg(Hab hab, Qmsg* qmsg, Hwnd filter, Msg first, Msg last, std::uint32_t options) {
  ThreadState& ts = ThreadState::Current();
  if (!IsCallersHab(ts, hab) || qmsg == nullptr) return false;
  std::uint64_t scanned = 0;
  return FindMessage(ts, qmsg, filter, first, last, (options & PM_REMOVE) != 0, &scanned);
}

MResult DispatchMsg(Hab, const Qmsg& qmsg) {
  if (!qmsg.hwnd) return 0;
  return CallWindowProc(qmsg.hwnd, qmsg.msg, qmsg.mp1, qmsg.mp2);
}

// Another thread's hab answers 0 without recording an error, the same value as WM_NULL.
Msg QueryQueueHead(Hab hab) {
  ThreadState& ts = ThreadState::Current();
  return hab == ts.hab() ? ts.Head() : 0;
}

}  // namespace pm
