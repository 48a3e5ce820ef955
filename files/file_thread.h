// The file worker thread: reads and writes data files in the background, driven by
// App.FileState, so that the window stays responsive while a file loads or saves.
//
// The main thread stores a request (after App.DataFile and the parameters) only
// while the worker is idle, and FS_ABORT or FS_EXIT at any time, through
// SetFileState, which wakes the worker: a request starts at once, and an idle
// worker looks at the word at least every 250 ms even if a store was not woken.
// The worker answers with FS_IDLE by compare-exchange, so an abort or an exit stored
// meanwhile is never overwritten.
#pragma once

#include <cstdint>

// The thread procedure, a pm::ThreadEntry (the argument is not used). Serves
// App.FileState until FS_EXIT, which also ends a running operation; closes
// App.DataFile after each operation and publishes the whole data range as the view
// after every completed read.
void FileThread(std::uintptr_t unused);

// Stores a new state and wakes the worker.
void SetFileState(std::uint32_t state);

// Main thread: stops a running operation and waits, up to 10 s, until the worker is
// idle; "Error in File Op" when it is not. The wait serves the worker's sends, so
// a read that publishes its view meanwhile is not waited for in vain. True when the
// worker is idle: a caller that gets false must not start an operation or change
// the data, which the worker may still be using.
bool AbortFileOp();

inline constexpr std::uint32_t kAbortWaitMs = 10000;

// How long AbortFileOp waits: kAbortWaitMs, unless a test that waits it out on purpose
// shortens it. Returns the wait before.
std::uint32_t SetAbortWaitMs(std::uint32_t ms);
