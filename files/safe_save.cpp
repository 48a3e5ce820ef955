#include "files/safe_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "files/file_message.h"

namespace {

enum class Way { None, Replace, CopyInto, InPlace };

// What OpenSaveFile prepared for FinishSave; handed to the worker with App.DataFile.
struct PendingSave {
  Way way = Way::None;
  bool unnamed = false;  // Replace: the new file has no name yet
  int targetFd = -1;     // CopyInto: the target, open for writing
};
PendingSave Pending;

// The hidden name of the new file, for the exit handler: written on the main thread
// only (before the save is handed over), and `exists` says whether a file has it.
struct NamedNewFile {
  char name[PATH_MAX + 1] = {};
  std::atomic<bool> exists{false};
};
NamedNewFile Named;

bool NamedFromTheStart = false;

// Closing the window during a save ends the process with the worker still writing;
// a new file that has a name must not stay behind then.
void RemoveNamedNewFile() {
  if (Named.exists.load(std::memory_order_acquire)) unlink(Named.name);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

const char* FolderOrHere(const std::string& folder) {
  return folder.empty() ? "." : folder.c_str();
}

// The file a name stands for, through symbolic links, also one that points to a file
// that does not exist yet (saving through it makes that file, as writing would).
bool FollowLinks(std::string path, std::string& file) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      file = std::move(path);
      return true;
    }
    std::string to(PATH_MAX, '\0');
    const ssize_t n = readlink(path.c_str(), to.data(), to.size());
    if (n <= 0 || static_cast<std::size_t>(n) == to.size()) return false;
    to.resize(static_cast<std::size_t>(n));
    path = to[0] == '/' ? to : FolderOf(path) + to;
  }
  return false;  // a loop of links
}

// ".NAME.<pid>.<n>.new": the pid, when name is such a hidden new file.
bool IsNewFileName(std::string_view name, pid_t& pid) {
  constexpr std::string_view kEnd = ".new";
  if (name.size() < 2 || name[0] != '.' || !name.ends_with(kEnd)) return false;
  name.remove_suffix(kEnd.size());
  auto number = [&name](long long& value) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == name.size()) return false;
    value = 0;
    for (char c : name.substr(dot + 1)) {
      if (c < '0' || c > '9' || value > INT_MAX) return false;
      value = value * 10 + (c - '0');
    }
    name = name.substr(0, dot);
    return true;
  };
  long long serial = 0, owner = 0;
  if (!number(serial) || !number(owner) || owner <= 0 || owner > INT_MAX) return false;
  pid = static_cast<pid_t>(owner);
  return name.size() >= 2;  // the leading dot and a name
}

// A save killed in the instant between naming its new file and the rename leaves that
// file behind. No save of this process runs now, so its own are leftovers as well.
void RemoveLeftovers(const std::string& folder) {
  DIR* dir = opendir(FolderOrHere(folder));
  if (!dir) return;
  const pid_t self = getpid();
  while (const dirent* entry = readdir(dir)) {
    pid_t pid = 0;
    if (!IsNewFileName(entry->d_name, pid)) continue;
    if (pid != self && (kill(pid, 0) == 0 || errno != ESRCH)) continue;
    struct stat st;
    if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != geteuid())
      continue;
    unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
}

// The hidden name the new file gets beside the target; a very long target name leaves
// no room for it, and a name of our own is used instead.
std::string HiddenName(const std::string& folder, const std::string& target) {
  static unsigned serial = 0;
  std::string suffix = ".";
  suffix += std::to_string(getpid());
  suffix += '.';
  suffix += std::to_string(++serial);
  suffix += ".new";
  const std::string_view base = std::string_view(target).substr(folder.size());
  std::string name = folder;
  name += '.';
  name += 1 + base.size() + suffix.size() > NAME_MAX ? std::string_view("tracely") : base;
  name += suffix;
  return name;
}

// A file without a name in folder, or -1 where the file system or the folder does not
// allow one.
int OpenUnnamed(const std::string& folder, int flags, mode_t mode) {
  const int fd = open(FolderOrHere(folder), O_TMPFILE | flags | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  // It gets its name through /proc at the end: without /proc it could get none.
  if (std::string proc = "/proc/self/fd/" + std::to_string(fd); access(proc.c_str(), F_OK) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The new file beside the target, with the old one's mode bits and group when there is
// one; -1 when it cannot be made (the folder may not be written) or would lose the group.
int CreateBeside(const std::string& folder, const std::string& target, const struct stat* old,
                 std::string& name, bool& unnamed) {
  name = HiddenName(folder, target);
  unnamed = false;
  int fd = NamedFromTheStart ? -1 : OpenUnnamed(folder, O_WRONLY, 0666);
  if (fd >= 0) {
    unnamed = true;
  } else {
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0 && errno != EEXIST) return -1;
      if (fd < 0) name = HiddenName(folder, target);
    }
    if (fd < 0) return -1;
  }
  if (!old) return fd;
  struct stat now;
  const bool keepsGroup =
      fstat(fd, &now) == 0 &&
      (now.st_gid == old->st_gid || fchown(fd, static_cast<uid_t>(-1), old->st_gid) == 0);
  if (keepsGroup && fchmod(fd, old->st_mode & 07777) == 0) return fd;
  close(fd);
  if (!unnamed) unlink(name.c_str());
  return -1;
}

// Where the whole text waits before it is copied into the target: a file without a
// name beside the target or in the temporary folder; where unnamed files cannot be
// had, a named one that is unlinked at once, which nothing then names either.
int OpenScratch(const std::string& folder) {
  std::error_code error;
  std::string temp = std::filesystem::temp_directory_path(error).string();
  if (error) temp = "/tmp";
  temp += '/';
  for (const std::string& place : {folder, temp})
    if (const int fd = OpenUnnamed(place, O_RDWR, 0600); fd >= 0) return fd;
  for (const std::string& place : {folder, temp}) {
    std::string name = std::string(FolderOrHere(place)) + "/.tracely.XXXXXX";
    if (const int fd = mkostemp(name.data(), O_CLOEXEC); fd >= 0) {
      unlink(name.c_str());
      return fd;
    }
  }
  return -1;
}

// Pipes and devices are opened without waiting for a reader: the main thread must
// not hang in the open. Writes then wait as usual.
int OpenInPlace(const std::string& target) {
  const int fd = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool WriteAll(int fd, const char* bytes, std::size_t size, off_t at) {
  while (size > 0) {
    const ssize_t n = pwrite(fd, bytes, size, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
    at += n;
  }
  return true;
}

// Copies the whole text into the target itself, from its start, and cuts the target
// to the text's length.
bool CopyInto(int from, int to) {
  const off_t size = lseek(from, 0, SEEK_END);
  if (size < 0) return false;
  // Room first where the file system can give it: a disk too full for the new text
  // then refuses it before the old text is touched.
  if (fallocate(to, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
    return false;
  std::vector<char> buffer(std::size_t{1} << 20);
  for (off_t at = 0; at < size;) {
    const ssize_t n = pread(from, buffer.data(), buffer.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || !WriteAll(to, buffer.data(), static_cast<std::size_t>(n), at)) return false;
    at += n;
  }
  return ftruncate(to, size) == 0 && fsync(to) == 0;
}

// Gives the unnamed new file its hidden name, just before the rename.
bool GiveName(int fd, const char* name) {
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0;
}

void ForgetSave() {
  App.SaveFileName.clear();
  App.SaveTargetName.clear();
}

}  // namespace

std::FILE* OpenSaveFile(const std::string& target) {
  static const bool handlerSet = std::atexit(RemoveNamedNewFile) == 0;
  (void)handlerSet;
  std::string path;
  if (target.empty() || !FollowLinks(target, path)) return nullptr;
  const std::string folder = FolderOf(path);
  RemoveLeftovers(folder);

  PendingSave save;
  std::string name;
  int fd = -1;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return nullptr;
    save.way = Way::Replace;
    fd = CreateBeside(folder, path, nullptr, name, save.unnamed);
  } else if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
    save.way = Way::InPlace;
    fd = OpenInPlace(path);
  } else if (!S_ISREG(st.st_mode) || access(path.c_str(), W_OK) != 0) {
    return nullptr;
  } else {
    // A rename would break the other links or give the file to us.
    if (st.st_nlink == 1 && st.st_uid == geteuid()) {
      save.way = Way::Replace;
      fd = CreateBeside(folder, path, &st, name, save.unnamed);
    }
    if (fd < 0) {
      save = {Way::CopyInto, false, open(path.c_str(), O_WRONLY | O_CLOEXEC)};
      name.clear();
      if (save.targetFd >= 0) fd = OpenScratch(folder);
      if (fd < 0 && save.targetFd >= 0) close(save.targetFd);
    }
  }
  if (fd < 0) return nullptr;
  const bool named = save.way == Way::Replace && !save.unnamed;
  std::FILE* file = fdopen(fd, save.way == Way::CopyInto ? "w+" : "w");
  if (!file) {
    close(fd);
    if (named) unlink(name.c_str());
    if (save.targetFd >= 0) close(save.targetFd);
    return nullptr;
  }
  if (save.way == Way::Replace && name.size() <= PATH_MAX) {
    std::memcpy(Named.name, name.c_str(), name.size() + 1);
    Named.exists.store(named, std::memory_order_release);
  }
  Pending = save;
  App.SaveFileName = std::move(name);
  App.SaveTargetName = std::move(path);
  return file;
}

void FinishSave(bool written, const std::atomic<std::uint32_t>& state) {
  const PendingSave save = std::exchange(Pending, {});
  std::FILE* file = std::exchange(App.DataFile, nullptr);
  if (!file) written = false;
  bool whole = written && std::fflush(file) == 0;
  const char* failure = "Cannot Write the File";
  const char* name = App.SaveFileName.c_str();
  bool hasName = save.way == Way::Replace && !save.unnamed;
  if (save.way == Way::Replace) {
    // The data must be on the disk before the rename makes it the file, or a crash of
    // the machine could leave an empty file where the old one was.
    whole = whole && fsync(fileno(file)) == 0;
    if (whole && !hasName) {
      hasName = GiveName(fileno(file), name);
      if (hasName) Named.exists.store(true, std::memory_order_release);
      whole = hasName;
      if (!hasName) failure = "Cannot Replace the File";
    }
  } else if (save.way == Way::CopyInto) {
    whole = whole && CopyInto(fileno(file), save.targetFd);
    if (close(save.targetFd) != 0) whole = false;
  }
  if (file && std::fclose(file) != 0) whole = false;
  if (save.way == Way::Replace) {
    if (whole && std::rename(name, App.SaveTargetName.c_str()) != 0) {
      whole = false;
      failure = "Cannot Replace the File";
    }
    if (!whole && hasName) unlink(name);
    Named.exists.store(false, std::memory_order_release);
  }
  if (written && !whole) ShowFileOpMessage(state, "Writing Data", failure);
  ForgetSave();
}

void UseNamedNewFiles(bool named) {
  NamedFromTheStart = named;
}
