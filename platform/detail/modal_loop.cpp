/*
 * Runs a nested message loop until a condition holds, or just waits when the thread has no message
 * queue.
 */
#include "platform/detail/modal_loop.h"

#include "platform/detail/thread_state.h"
#include "platform/messages.h"

namespace pm::detail {

void RunModalLoop(const std::function<bool()>& done) {
  ThreadState& ts = ThreadState::Current();
  if (!ts.hmq()) {
    ts.WaitUntil(done, std::nullopt, false);
    return;
  }
  std::optional<Qmsg> quit;
  Qmsg m;
  while (GetMsgUnless(&m, done)) {
    if (m.msg == WM_QUIT) {
      // Reposting at once would hand the message straight back to this loop; a second WM_QUIT
      // replaces the first.
      quit = m;
      continue;
    }
    DispatchMsg(ts.hab(), m);
  }
  if (quit) RepostQuit(*quit);
}

void RepostQuit(const Qmsg& quit) {
  if (quit.hwnd) {
    PostMsg(quit.hwnd, WM_QUIT, quit.mp1, quit.mp2);
  } else {
    PostQueueMsg(ThreadState::Current().hmq(), WM_QUIT, quit.mp1, quit.mp2);
  }
}

}  // namespace pm::detail
