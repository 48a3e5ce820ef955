/*
 * Keeps the count of bytes the running read has taken and turns it into the frame's title. The
 * count is one process-wide atomic, reached through Counter() and read with relaxed order.
 * SizeToRead supplies the total that ProgressTitle divides by, and its 0 for an unknown size makes
 * the title count rows instead.
 */
#include "files/read_progress.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace read_progress_detail {

std::atomic<std::uint64_t>& Counter() {
  static std::atomic<std::uint64_t> bytes{0};
  return bytes;
}

}  // namespace read_progress_detail

std::uint64_t BytesRead() {
  return read_progress_detail::Counter().load(std::memory_order_relaxed);
}

std::string ProgressTitle(std::string_view name, std::uint64_t bytes, std::uint64_t size,
                          std::int64_t rows) {
  std::string title(kIdleTitle);
  title.append(" - reading ").append(name).push_back(' ');
  if (size > 0) {
    // Widened to 128 bits because bytes * 100 could overflow 64. 426 of 1000 bytes gives 42; a
    // file that grows during the read can pass its noted size, hence the cap at 100.
    const unsigned __int128 percent = static_cast<unsigned __int128>(bytes) * 100 / size;
    title.append(std::to_string(static_cast<unsigned>(std::min<unsigned __int128>(percent, 100))));
    title.append(" %");
  } else {
    title.append(std::to_string(std::max<std::int64_t>(rows, 0)));
    title.append(rows == 1 ? " row" : " rows");
  }
  return title;
}

std::string FileBaseName(std::FILE* file) {
  const int fd = file ? fileno(file) : -1;
  if (fd < 0) return "data";
  std::array<char, 4096> path{};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  // readlink writes no terminating zero, so the returned length alone bounds the name.
  const ssize_t length = readlink(link.c_str(), path.data(), path.size() - 1);
  if (length <= 0) return "data";
  std::string_view whole(path.data(), static_cast<std::size_t>(length));
  // A file removed since it was opened is named with this mark after it.
  constexpr std::string_view kDeleted = " (deleted)";
  if (whole.size() > kDeleted.size() && whole.ends_with(kDeleted))
    whole.remove_suffix(kDeleted.size());
  const std::size_t slash = whole.rfind('/');
  const std::string_view base = slash == std::string_view::npos ? whole : whole.substr(slash + 1);
  return base.empty() ? "data" : std::string(base);
}

std::uint64_t SizeToRead(std::FILE* file) {
  const int fd = file ? fileno(file) : -1;
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  // Moves nothing: it asks for the descriptor's offset, so bytes already in the stream's buffer
  // count as read.
  const off_t position = lseek(fd, 0, SEEK_CUR);
  const auto size = static_cast<std::uint64_t>(info.st_size);
  const auto at = static_cast<std::uint64_t>(std::max<off_t>(position, 0));
  return size > at ? size - at : 0;
}
