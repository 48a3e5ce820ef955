// Opening a data file for reading. The opening never waits: a pipe opens before it
// has a writer, so a command on the main thread returns at once, and the file worker
// waits for the pipe's data instead, where an abort or an exit can end the wait.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Opens path for reading. Only regular files, pipes and character devices hold data:
// anything else (a folder, a block device) does not open, as a missing file does not.
// nullptr when it did not open.
std::FILE* OpenForReading(const std::string& path);

// Waits until file has something to read or is at its end: at once for a regular
// file; for a pipe until a writer has written or left, for a device until it has
// input. False when an abort or an exit was asked for on state first.
bool AwaitData(std::FILE* file, const std::atomic<std::uint32_t>& state);

// Reads n bytes at offset at of the file fd into to, whatever the file's position, going
// on after a short read or a signal; fewer only at the end of the file (it may have shrunk
// since it was measured) or on a read error.
std::size_t ReadAt(int fd, char* to, std::size_t n, std::uint64_t at);
