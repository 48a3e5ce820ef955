#include "files/safe_save.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

#include "files/text_writer.h"
#include "tests/files/file_test.h"
#include "tests/files/save_dir.h"

namespace {

using Names = std::set<std::string>;

constexpr const char* kOld = "\n\t9.000000\t9.000000";
constexpr const char* kNew = "\n\t1.000000\t3.000000\n\t2.000000\t4.000000";

// Passes writes on to the save's own stream until it has taken room bytes, then fails
// them; its close can fail too.
struct FailingStream {
  std::FILE* real;
  std::size_t room;
  bool closeFails;

  static std::FILE* Over(FailingStream& s) {
    static const cookie_io_functions_t io{nullptr, &Write, nullptr, &Close};
    return fopencookie(&s, "w", io);
  }
  static ssize_t Write(void* cookie, const char* bytes, std::size_t size) {
    FailingStream& s = *static_cast<FailingStream*>(cookie);
    const std::size_t n = std::min(size, s.room);
    s.room -= std::fwrite(bytes, 1, n, s.real);
    if (n == 0 && size > 0) {
      errno = ENOSPC;
      return -1;
    }
    return static_cast<ssize_t>(n);
  }
  static int Close(void* cookie) {
    FailingStream& s = *static_cast<FailingStream*>(cookie);
    const bool closed = std::fclose(s.real) == 0;
    return closed && !s.closeFails ? 0 : -1;
  }
};

struct SafeSaveTest : FileTest {
  SaveDir dir;
  std::string target = dir / "RUN1.TXT";

  SafeSaveTest() {
    App.SaveFileName.clear();
    App.SaveTargetName.clear();
    for (int r = 0; r < 2; ++r) {
      plot->AddValue(r, 0, static_cast<float>(r + 1));
      plot->AddValue(r, 1, static_cast<float>(r + 3));
    }
  }
  ~SafeSaveTest() override {
    if (App.DataFile) std::fclose(App.DataFile);
    App.DataFile = nullptr;
  }
  // What the worker does with a save.
  void Save() { FinishSave(WriteTextFile({App.DataFile, *plot, fileState}) == 1, fileState); }
  mode_t Mode(const std::string& file) {
    struct stat st {};
    EXPECT_EQ(stat(file.c_str(), &st), 0);
    return st.st_mode & 07777;
  }
};

TEST_F(SafeSaveTest, ASaveThroughALinkReplacesItsFileWholeAndKeepsItsModeAndTheLink) {
  struct Case {
    const char* name;
    bool oldFileThere;  // otherwise the link points to a file that does not exist yet
    bool relativeLink;
  };
  const Case cases[] = {{"absolute link", true, false},
                        {"relative link", true, true},
                        {"dangling link", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(target);
    const std::string link = dir / "latest";
    std::filesystem::remove(link);
    if (c.oldFileThere) {
      SaveDir::Write(target, kOld);
      ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    }
    ASSERT_EQ(symlink(c.relativeLink ? "RUN1.TXT" : target.c_str(), link.c_str()), 0);
    App.DataFile = OpenSaveFile(link);
    ASSERT_NE(App.DataFile, nullptr);
    EXPECT_EQ(App.SaveTargetName, target);
    if (c.oldFileThere) {
      EXPECT_EQ(SaveDir::Read(target), kOld) << "untouched while the new text is written";
    }
    const Names before = c.oldFileThere ? Names{"RUN1.TXT", "latest"} : Names{"latest"};
    EXPECT_EQ(dir.Names(), before) << "the new file has no name while it is written";
    Save();
    EXPECT_EQ(SaveDir::Read(target), kNew);
    if (c.oldFileThere) {
      EXPECT_EQ(Mode(target), 0640u);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(dir.Names(), (Names{"RUN1.TXT", "latest"}));
    EXPECT_EQ(App.DataFile, nullptr);
    EXPECT_TRUE(App.SaveFileName.empty());
    EXPECT_TRUE(Messages().empty());
  }
}

TEST_F(SafeSaveTest, ANewFileIsMadeWhereNoneWas) {
  App.DataFile = OpenSaveFile(target);
  ASSERT_NE(App.DataFile, nullptr);
  Save();
  EXPECT_EQ(SaveDir::Read(target), kNew);
  EXPECT_EQ(dir.Names(), (Names{"RUN1.TXT"}));
  EXPECT_TRUE(Messages().empty());
}

// A column shorter than the others once cut the file short, and that file was the save.
TEST_F(SafeSaveTest, AShortColumnSavesEveryRow) {
  plot->AddValue(2, 0, 5.0f);
  SaveDir::Write(target, kOld);
  App.DataFile = OpenSaveFile(target);
  ASSERT_NE(App.DataFile, nullptr);
  Save();
  EXPECT_EQ(SaveDir::Read(target), std::string(kNew) + "\n\t5.000000\tnan");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SafeSaveTest, ASaveThatFailsLeavesTheOldFileAsItWasAndNoNewFile) {
  struct Case {
    const char* name;
    std::size_t room;  // bytes the disk takes
    bool closeFails;
    bool targetTaken;  // a folder is put where the target was, so the rename fails
    const char* text;
  };
  const Case cases[] = {
      {"half-way", 12, false, false, "Cannot Write the File"},
      {"at the close", 1000, true, false, "Cannot Write the File"},
      {"at the rename", 1000, false, true, "Cannot Replace the File"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    capture.Clear();
    std::filesystem::remove_all(target);
    SaveDir::Write(target, kOld);
    std::FILE* real = OpenSaveFile(target);
    ASSERT_NE(real, nullptr);
    FailingStream stream{real, c.room, c.closeFails};
    App.DataFile = c.targetTaken ? real : FailingStream::Over(stream);
    if (c.targetTaken) {
      std::filesystem::remove(target);
      std::filesystem::create_directories(target + "/inside");
    }
    Save();
    if (!c.targetTaken) {
      EXPECT_EQ(SaveDir::Read(target), kOld);
    }
    EXPECT_EQ(dir.Names(), (Names{"RUN1.TXT"}));
    EXPECT_EQ(Messages(), (std::vector<ShownMessage>{{"Writing Data", c.text}}));
  }
}

TEST_F(SafeSaveTest, NothingIsMadeForATargetThatCannotBeWritten) {
  const std::string readOnly = dir / "KEEP.DAT";
  SaveDir::Write(readOnly, kOld);
  ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
  std::filesystem::create_directory(dir / "folder");
  std::vector<std::string> names = {dir / "folder", dir / "missing/RUN1.TXT"};
  if (geteuid() != 0) names.push_back(readOnly);  // root may write any file
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(OpenSaveFile(name), nullptr);
    EXPECT_TRUE(App.SaveFileName.empty());
  }
  EXPECT_EQ(dir.Names(), (Names{"KEEP.DAT", "folder"}));
  EXPECT_EQ(SaveDir::Read(readOnly), kOld);
}

struct stat StatOf(const std::string& file) {
  struct stat st {};
  EXPECT_EQ(stat(file.c_str(), &st), 0) << file;
  return st;
}

// Runs body in a child process; its answer is the child's exit status.
int InChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

constexpr uid_t kNobody = 65534;

// A rename would have made these a new file: a copy beside the other link, a file of
// ours, or none at all where the folder may not be written. The text goes into the
// file itself instead, after it was whole.
TEST_F(SafeSaveTest, ATargetThatARenameWouldHarmGetsTheNewTextCopiedIntoIt) {
  const bool root = geteuid() == 0;
  enum class Kind { HardLinked, OwnedByAnother, FolderNotWritable };
  struct Case {
    const char* name;
    Kind kind;
  };
  const Case cases[] = {{"hard-linked", Kind::HardLinked},
                        {"owned by another user", Kind::OwnedByAnother},
                        {"in a folder that may not be written", Kind::FolderNotWritable}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.kind == Kind::OwnedByAnother && !root) continue;  // only root can give a file away
    SaveDir folder;
    const std::string file = folder / "RUN1.TXT";
    SaveDir::Write(file, std::string(kOld) + std::string(100, ' '));  // longer than the new text
    if (c.kind == Kind::HardLinked) {
      ASSERT_EQ(link(file.c_str(), (folder / "other").c_str()), 0);
    }
    if (c.kind != Kind::HardLinked && root) {
      ASSERT_EQ(chown(file.c_str(), kNobody, kNobody), 0);
    }
    ASSERT_EQ(chmod(file.c_str(), 0664), 0);
    const struct stat before = StatOf(file);
    // The folder is not writable by the user who saves: root saves as nobody.
    const bool asNobody = c.kind == Kind::FolderNotWritable && root;
    if (c.kind == Kind::FolderNotWritable) {
      ASSERT_EQ(chmod(folder.path.c_str(), asNobody ? 0755 : 0555), 0);
    }
    const int status = InChild([&] {
      if (asNobody && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) return 10;
      App.DataFile = OpenSaveFile(file);
      if (!App.DataFile) return 11;
      if (!App.SaveFileName.empty()) return 12;  // no new file beside the target
      Save();
      return Messages().empty() ? 0 : 13;
    });
    chmod(folder.path.c_str(), 0700);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(SaveDir::Read(file), kNew);
    const struct stat after = StatOf(file);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_nlink, before.st_nlink);
    EXPECT_EQ(after.st_mode, before.st_mode);
    if (c.kind == Kind::HardLinked) {
      EXPECT_EQ(SaveDir::Read(folder / "other"), kNew);
    }
    const Names names = c.kind == Kind::HardLinked ? Names{"RUN1.TXT", "other"} : Names{"RUN1.TXT"};
    EXPECT_EQ(folder.Names(), names);
  }
}

// A pipe or a device is written in place, never replaced by a regular file; a pipe
// that nobody reads is refused at once rather than waited on.
TEST_F(SafeSaveTest, PipesAndDevicesAreWrittenInPlace) {
  const std::string pipe = dir / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(OpenSaveFile(pipe), nullptr) << "no reader";
  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  App.DataFile = OpenSaveFile(pipe);
  ASSERT_NE(App.DataFile, nullptr);
  Save();
  char text[256];
  const ssize_t n = read(reader, text, sizeof text);
  close(reader);
  EXPECT_EQ(std::string(text, static_cast<std::size_t>(std::max<ssize_t>(n, 0))), kNew);
  EXPECT_TRUE(S_ISFIFO(StatOf(pipe).st_mode));

  // A device of our own, like /dev/null, so that no fault can harm the real one.
  const std::string device = dir / "null";
  if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    const std::string link = dir / "to-null";
    ASSERT_EQ(symlink(device.c_str(), link.c_str()), 0);
    App.DataFile = OpenSaveFile(link);
    ASSERT_NE(App.DataFile, nullptr);
    Save();
    EXPECT_TRUE(S_ISCHR(StatOf(device).st_mode));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
  }
  EXPECT_TRUE(Messages().empty());
}

// A process that ends while the new text is being written: killed, or its window closed
// (the process then exits with the worker still writing). Its new file has no name then,
// or, where the file system cannot make one without, loses it at the exit; only a kill
// of such a named file leaves it behind, and the next save into the folder removes it.
TEST_F(SafeSaveTest, AProcessEndedDuringASaveLeavesTheOldFileAndNothingElse) {
  struct Case {
    const char* name;
    bool named;
    bool killed;  // otherwise it exits
  };
  const Case cases[] = {{"killed", false, true},
                        {"window closed", false, false},
                        {"named new file, window closed", true, false},
                        {"named new file, killed", true, true}};
  // Holds a write until the parent has looked: it passes the text on, says so, then
  // waits for a kill, or for the parent's word to exit.
  struct Stall {
    std::FILE* real;
    int ready;
    int hold;
    bool stalled;
    static ssize_t Write(void* cookie, const char* bytes, std::size_t size) {
      Stall& s = *static_cast<Stall*>(cookie);
      if (std::exchange(s.stalled, true)) return -1;  // the exit's own flush of the stream
      std::fwrite(bytes, 1, size, s.real);
      std::fflush(s.real);
      if (write(s.ready, "w", 1) != 1) _exit(20);
      char c;
      if (read(s.hold, &c, 1) == 1) std::exit(0);
      _exit(21);
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(target);
    SaveDir::Write(target, kOld);
    int ready[2], hold[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(hold), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      UseNamedNewFiles(c.named);
      std::FILE* real = OpenSaveFile(target);
      if (!real) _exit(22);
      static Stall stall;
      stall = {real, ready[1], hold[0], false};
      static const cookie_io_functions_t io{nullptr, &Stall::Write, nullptr, nullptr};
      App.DataFile = fopencookie(&stall, "w", io);
      Save();
      _exit(23);
    }
    close(ready[1]);
    pollfd wait{ready[0], POLLIN, 0};
    ASSERT_EQ(poll(&wait, 1, 10000), 1) << "the child never began to write";
    char c1;
    ASSERT_EQ(read(ready[0], &c1, 1), 1);
    // The text is being written, into a file of the target's folder.
    bool writesIntoFolder = false;
    for (const auto& fd :
         std::filesystem::directory_iterator("/proc/" + std::to_string(child) + "/fd")) {
      std::error_code e;
      const std::string to = std::filesystem::read_symlink(fd.path(), e).string();
      writesIntoFolder |= to.starts_with(dir.path.string() + "/") && !to.ends_with("/RUN1.TXT");
    }
    EXPECT_TRUE(writesIntoFolder);
    if (c.killed) {
      kill(child, SIGKILL);
    } else {
      ASSERT_EQ(write(hold[1], "x", 1), 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    close(hold[0]);
    close(hold[1]);
    EXPECT_EQ(c.killed ? WIFSIGNALED(status) : WIFEXITED(status) && WEXITSTATUS(status) == 0, true);
    EXPECT_EQ(SaveDir::Read(target), kOld);
    const std::size_t left = c.named && c.killed ? 1 : 0;
    EXPECT_EQ(dir.Names().size(), 1 + left);
    if (left) {
      App.DataFile = OpenSaveFile(target);
      ASSERT_NE(App.DataFile, nullptr);
      Save();
      EXPECT_EQ(dir.Names(), (Names{"RUN1.TXT"})) << "the dead process's file is removed";
      EXPECT_EQ(SaveDir::Read(target), kNew);
    }
  }
  EXPECT_TRUE(Messages().empty());
}

// What the later save removes are only the new files of processes that no longer run.
TEST_F(SafeSaveTest, ASaveLeavesHiddenFilesOfRunningProcessesAndOtherNamesAlone) {
  const Names kept = {".RUN1.TXT." + std::to_string(getppid()) + ".1.new",  // its save runs
                      ".RUN1.TXT.new", ".notes.12.x.new", "RUN1.TXT.999999.1.new"};
  for (const std::string& name : kept) SaveDir::Write(dir / name, "keep");
  App.DataFile = OpenSaveFile(target);
  ASSERT_NE(App.DataFile, nullptr);
  Save();
  Names expected = kept;
  expected.insert("RUN1.TXT");
  EXPECT_EQ(dir.Names(), expected);
}

}  // namespace
