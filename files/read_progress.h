// How far the running read has come. The readers count the bytes they have taken from
// their file, one relaxed store per chunk, piece or batch; the file worker notes the
// file's name and size when a read begins (files/read_ticker.h); the main thread looks
// at them twice a second and shows the progress in the frame's title.
//
// The counter has one writer at a time (the thread that adds to the store) and is read
// by any thread; its value is a hint, ordered with nothing else.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace read_progress_detail {
std::atomic<std::uint64_t>& Counter();
}

// The readers' hook: n more bytes taken from the file.
inline void AddBytesRead(std::uint64_t n) {
  std::atomic<std::uint64_t>& counter = read_progress_detail::Counter();
  counter.store(counter.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
}
// The hook of a read in pieces: the bytes up to the end of the last piece added.
inline void SetBytesRead(std::uint64_t total) {
  read_progress_detail::Counter().store(total, std::memory_order_relaxed);
}
std::uint64_t BytesRead();

inline constexpr std::string_view kIdleTitle = "Tracely";

// The frame's title while a read runs: "Tracely - reading NAME 42 %", the bytes read of
// size as a whole percentage (cut down, never above 100), or where the size is not known
// (0: a pipe, a device) the rows read, "Tracely - reading NAME 120000 rows".
std::string ProgressTitle(std::string_view name, std::uint64_t bytes, std::uint64_t size,
                          std::int64_t rows);

// The last part of the path that file was opened by ("data" when it cannot be found).
std::string FileBaseName(std::FILE* file);
// What is left to read of a regular file, from its position to its end; 0 for anything
// else (a pipe, a device), whose size is not known.
std::uint64_t SizeToRead(std::FILE* file);
