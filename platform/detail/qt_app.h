// Qt's application object and the main thread's event loop, seen from the rest of the
// layer without Qt's headers. Qt's loop and ours are one: the main thread waits for our
// messages inside Qt's event processing, and other threads wake it through Qt's event
// dispatcher.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "platform/types.h"

namespace pm::detail {

bool IsProcessMainThread();
// On the process's main thread, makes Qt's application when there is none yet; it lives
// until the process ends. True when Qt's application exists afterwards.
bool EnsureQtApplication();
bool QtReady();

class ThreadState;
// The thread that runs Qt, for the calls that other threads have it make (CallOnThread);
// null until Qt's application exists.
ThreadState* QtThreadState();
// Runs call on the Qt thread (at once when that is the calling thread) as a send is served
// there, and answers its result; 0 when there is no Qt thread or it has no queue.
MResult CallOnQtThread(std::function<MResult()> call);

// Any thread: makes the main thread's event wait return. Other threads reach the main
// thread only through the layer's own wake descriptor, which Qt watches in whatever event
// loop runs, even one of Qt's own (a modal dialog); no Qt object crosses threads.
void QtWakeUp();
// Any thread: has the main thread serve its waiting sends from within that loop.
void QtRequestServeSends();
// Any thread: has the main thread present the surfaces that asked for it.
void QtRequestPresents();
// Main thread: handles Qt's events, waiting for one (a wake counts) until the deadline.
void QtWaitForEvents(std::optional<std::chrono::steady_clock::time_point> deadline);
// Main thread: handles the events Qt has pending, without waiting.
void QtProcessPending();

// Any thread: rings the display's bell.
void QtBeep();

// The primary screen's size and the part of it that windows may use.
SizeL ScreenSize();
SizeL ScreenAvailableSize();

}  // namespace pm::detail
