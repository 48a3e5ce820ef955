/*
 * Chooses the text format by the ending of a file name. For a stream that is already open it first
 * settles which name counts: the given one when it leads to the open file, else the path that
 * /proc reports for the descriptor.
 */
#include "files/text_format.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>

TextFormat TextFormatForName(const std::string& name) {
  constexpr std::string_view kCsv = ".csv";
  if (name.size() < kCsv.size()) return TextFormat::Whitespace;
  const bool csv =
      std::equal(kCsv.begin(), kCsv.end(), name.end() - kCsv.size(),
                 [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
  return csv ? TextFormat::Csv : TextFormat::Whitespace;
}

TextFormat TextFormatOfReadFile(std::FILE* file, const std::string& name) {
  const int fd = file ? fileno(file) : -1;
  struct stat open {
  }, named{};
  if (fd < 0 || fstat(fd, &open) != 0) return TextFormatForName(name);
  // Device and inode together identify a file, so a name that reaches it through a link matches
  // too.
  if (stat(name.c_str(), &named) == 0 && named.st_dev == open.st_dev && named.st_ino == open.st_ino)
    return TextFormatForName(name);
  std::array<char, 4096> path{};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), path.data(), path.size() - 1);
  return n > 0 ? TextFormatForName(std::string(path.data(), static_cast<std::size_t>(n)))
               : TextFormatForName(name);
}
