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

// Files > Follow. With it on, a text or binary read that ends keeps its file: the worker
// goes to FS_FOLLOW and appends what is written to the file to the same columns, posting
// UM_FOLLOWAPPEND as rows arrive. An abort pauses the follow (the file stays open and
// nothing written meanwhile is lost); a new read ends it. A file that shrinks or that
// another file replaces ends it with UM_FOLLOWEND, which names the read to do again.
void SetFollowReads(bool on);  // main thread; the worker looks when a read starts
bool FollowReads();
// A follow is kept: running, or paused by an abort (any thread).
bool FollowOpen();
// Main thread, worker idle: lets go of a paused follow (closes its file).
void CloseFollow();
// Main thread: goes on with a paused follow if the worker is idle; false when it does not.
bool ResumeFollow();
// Main thread: the last UM_FOLLOWAPPEND was taken, so the next can be posted.
void FollowNoticeTaken();
// FS_READTEXT or FS_READBINARY: the kind of the last read that ran to its end; 0 before.
std::uint32_t LastReadOperation();
