// The modal loops of message boxes, dialogs and the file dialog: they serve sends and
// dispatch the thread's other messages (posted ones and paints) while they wait, as the
// thread's own loop would, so that the windows behind keep painting.
#pragma once

#include <functional>

#include "platform/types.h"

namespace pm::detail {

// GetMsg on the calling thread, any window and number, that gives up as soon as stop()
// holds (it is looked at before each wait and after each wake or Qt event): false then.
bool GetMsgUnless(Qmsg* qmsg, const std::function<bool()>& stop);

// Dispatches the calling thread's messages until done() holds. A WM_QUIT taken meanwhile
// is posted again when the loop ends, for the thread's own loop.
void RunModalLoop(const std::function<bool()>& done);

// Puts back a WM_QUIT that a modal loop took.
void RepostQuit(const Qmsg& quit);

}  // namespace pm::detail
