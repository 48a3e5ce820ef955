#include "files/safe_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "shell/app_state.h"
#include "shell/message.h"

namespace {

// What the old file is, through symbolic links: its real path and its mode.
struct Target {
  std::string path;
  bool exists = false;
  mode_t mode = 0;
};

bool Inspect(const std::string& name, Target& target) {
  target.path = name;
  if (char* real = realpath(name.c_str(), nullptr)) {
    target.path = real;
    std::free(real);
  }
  struct stat st;
  if (stat(target.path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISREG(st.st_mode) || access(target.path.c_str(), W_OK) != 0) return false;
  target.exists = true;
  target.mode = st.st_mode & 07777;
  return true;
}

// A file of a name no other file has, in the target's directory, so that the rename
// stays within one file system. It is hidden while it is written; a very long target
// name leaves no room for its own name in it, and a name of our own is used instead.
int CreateBeside(const std::string& target, std::string& name) {
  const std::size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string base = target.substr(slash == std::string::npos ? 0 : slash + 1);
  static unsigned serial = 0;
  bool ownName = false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = dir;
    name += '.';
    name += ownName ? std::string_view("tracely") : std::string_view(base);
    name += '.';
    name += std::to_string(getpid());
    name += '.';
    name += std::to_string(++serial);
    name += ".new";
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno == ENAMETOOLONG && !ownName) {
      ownName = true;
    } else if (errno != EEXIST) {
      return -1;
    }
  }
  return -1;
}

void ForgetSave() {
  App.SaveFileName.clear();
  App.SaveTargetName.clear();
}

}  // namespace

std::FILE* OpenSaveFile(const std::string& target) {
  Target old;
  if (target.empty() || !Inspect(target, old)) return nullptr;
  std::string name;
  const int fd = CreateBeside(old.path, name);
  if (fd < 0) return nullptr;
  // Replacing a file keeps its permissions, as writing into it would have.
  if (old.exists) fchmod(fd, old.mode);
  std::FILE* file = fdopen(fd, "w");
  if (!file) {
    close(fd);
    unlink(name.c_str());
    return nullptr;
  }
  App.SaveFileName = std::move(name);
  App.SaveTargetName = std::move(old.path);
  return file;
}

void FinishSave(bool written) {
  const bool saving = !App.SaveFileName.empty();
  bool closed = true;
  if (std::FILE* file = std::exchange(App.DataFile, nullptr)) {
    // The data must be on the disk before the rename makes it the file, or a crash of the
    // machine could leave an empty file where the old one was.
    if (saving && written && (std::fflush(file) != 0 || fsync(fileno(file)) != 0)) closed = false;
    if (std::fclose(file) != 0) closed = false;
  }
  bool placed = false;
  if (written && !closed) {
    ShowMessage("Writing Data", "Cannot Write the File");
  } else if (written && saving) {
    placed = std::rename(App.SaveFileName.c_str(), App.SaveTargetName.c_str()) == 0;
    if (!placed) ShowMessage("Writing Data", "Cannot Replace the File");
  }
  if (saving && !placed) unlink(App.SaveFileName.c_str());
  ForgetSave();
}
