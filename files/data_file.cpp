#include "files/data_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "app/app_state.h"

namespace {

// How often a wait for a pipe's data looks for an abort.
constexpr int kStopLookMs = 100;

bool HoldsData(mode_t mode) {
  return S_ISREG(mode) || S_ISFIFO(mode) || S_ISCHR(mode);
}

}  // namespace

std::FILE* OpenForReading(const std::string& path) {
  // Without O_NONBLOCK the open of a pipe waits for a writer, for ever if none comes.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  // Reads wait for data again once the file is open.
  const bool usable = fstat(fd, &info) == 0 && HoldsData(info.st_mode) &&
                      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0;
  std::FILE* file = usable ? fdopen(fd, "r") : nullptr;
  if (!file) close(fd);
  return file;
}

bool AwaitData(std::FILE* file, const std::atomic<std::uint32_t>& state) {
  const int fd = fileno(file);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0 || S_ISREG(info.st_mode)) return true;
  // A pipe that never had a writer reads as empty; poll tells it from one whose writer
  // has left (POLLHUP) or has written (POLLIN).
  pollfd wanted{fd, POLLIN, 0};
  while (!FileOpStopRequested(state)) {
    const int ready = poll(&wanted, 1, kStopLookMs);
    if (ready > 0 || (ready < 0 && errno != EINTR)) return true;
  }
  return false;
}

std::size_t ReadAt(int fd, char* to, std::size_t n, std::uint64_t at) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = pread(fd, to + got, n - got, static_cast<off_t>(at + got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  return got;
}
