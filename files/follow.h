// Following a data file as it grows: the rows a writer adds to a file after it was read
// are appended to the same columns as they arrive. A text file gives its complete lines
// (a last line waits for its end), a binary file its whole records. A regular file is
// watched with inotify, or looked at ten times a second where inotify cannot watch it; a
// pipe or a device is followed for as long as it has a writer. Plain functions over the
// file, the data set and a state word, so that tests follow a file of their own.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "files/file_op.h"

struct PlotManager;
class RowBatch;
namespace text_scan {
class Bytes;
}

// Wakes a follow's wait from another thread: an event file descriptor that the wait
// polls beside the file.
class WakeSignal {
 public:
  WakeSignal();
  ~WakeSignal();
  WakeSignal(const WakeSignal&) = delete;
  WakeSignal& operator=(const WakeSignal&) = delete;
  void Signal();  // any thread
  void Drain();   // the waiting thread, before it looks at what it waits for
  int Fd() const { return fd_; }

 private:
  int fd_ = -1;
};

struct FollowFormat {
  bool binary = false;
  BinaryReadParams params;                   // for binary
  TextFormat text = TextFormat::Whitespace;  // for text: as the file's read took it
};

// How following ended: the state word asked for something else (the follow can go on
// from where it is), the file shrank or another file took its name (it is to be read
// again), the data ended (a pipe without writers, a Ctrl-Z in a text file), or the store
// refused a value ("Out of Buffer Space" was shown).
enum class FollowEnd { Stopped, Replaced, Ended, Full };

class Follower {
 public:
  // Takes over file, open for reading at the position where the rows start, whose name
  // is path. The rows go to slot columnBase on, numbered from firstRow. Without
  // useInotify a regular file is looked at every 100 ms, as where inotify cannot watch.
  Follower(std::FILE* file, std::string path, PlotManager& plot, FollowFormat format,
           std::int32_t columnBase, std::int32_t firstRow, bool useInotify = true);
  ~Follower();  // closes the file
  Follower(const Follower&) = delete;
  Follower& operator=(const Follower&) = delete;

  struct Step {
    std::int32_t rows = 0;         // rows appended
    std::optional<FollowEnd> end;  // following is over
  };
  // Reads what has arrived, up to the end of the file as it is now, and appends its
  // complete lines or records. Between pieces of about a megabyte it stops when state
  // asks for a stop (the rows of the pieces read are appended whole, none is lost).
  Step ReadNew(const std::atomic<std::uint32_t>& state);
  // Waits until the file may have more (only when watchFile), wake is signalled, or ms
  // pass.
  void Wait(WakeSignal& wake, int ms, bool watchFile);
  // How long a wait may last while nothing arrives: a poll's period, or the slow look for
  // a replaced file where inotify or the pipe itself tells of new data.
  int IdleWaitMs() const;
  // inotify watches the file (a regular file), or the pipe is polled.
  bool Watched() const { return watchFd_ >= 0 || !regular_; }
  bool Binary() const { return format_.binary; }
  std::int32_t NextRow() const { return nextRow_; }

 private:
  bool Replaced() const;
  // Appends the complete lines or records of pending_; atEnd: the data ends here, so a
  // last line without its end counts too.
  std::optional<FollowEnd> AppendPending(const std::atomic<std::uint32_t>& state, bool atEnd);
  std::optional<FollowEnd> AppendLines(const std::atomic<std::uint32_t>& state, std::size_t bytes);
  std::optional<FollowEnd> AppendRecords(std::size_t records);

  std::FILE* file_;
  int fd_;
  std::string path_;
  PlotManager& plot_;
  const FollowFormat format_;
  const std::int32_t base_;
  std::int32_t nextRow_;
  bool regular_ = false;
  std::uint64_t offset_ = 0;  // a regular file's next byte
  std::uint64_t inode_ = 0, device_ = 0;
  int watchFd_ = -1;  // inotify, for a regular file
  std::vector<char> pending_;
  std::unique_ptr<text_scan::Bytes> scanBytes_;  // reused by each scan
  std::unique_ptr<RowBatch> batch_;
};

// Follows until state is no longer FS_FOLLOW, or following ends by itself. tell is called
// after rows were appended, at most every kFollowTellMs, and again once more before an
// end; it answers false when it could not tell (the main thread has not taken the last
// notice yet), and is then called again soon.
inline constexpr int kFollowTellMs = 50;
FollowEnd RunFollow(Follower& follower, const std::atomic<std::uint32_t>& state, WakeSignal& wake,
                    const std::function<bool()>& tell);
