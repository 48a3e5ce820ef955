// The read that the file worker runs, as the main thread follows it: while a read runs, a
// tick (UM_READPROGRESS) reaches the client every half second, and one more when it has
// ended. The main thread then takes the read's name, size and bytes from here and may
// publish an interim view, which never lands after the view of the completed read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

inline constexpr std::uint32_t kProgressTickMs = 500;

struct RunningRead {
  bool running = false;
  std::uint64_t serial = 0;  // one more for each read begun
  std::string name;          // the file's base name
  std::uint64_t size = 0;    // what there was to read when it began; 0: not known (a pipe)
  std::uint64_t bytes = 0;   // read so far
};

// File worker: a read of file begins. The byte counter starts from 0 and the ticks start.
void BeginReadProgress(std::FILE* file);
// File worker: the read has returned, before its view is published. The ticks stop
// with one last one, and PublishWhileReading publishes nothing from here on.
void EndReadProgress();

// Any thread: the read as it is now.
RunningRead QueryRunningRead();
// Main thread: runs publish only while the read of that serial still runs, and holds off
// its end meanwhile, so that what publish posts comes before the read's own view.
// Whether it ran.
bool PublishWhileReading(std::uint64_t serial, const std::function<void()>& publish);
