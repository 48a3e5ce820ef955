#include "files/follow.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "files/binary_reader.h"
#include "files/file_message.h"
#include "files/file_op.h"
#include "files/row_batch.h"
#include "files/text_scan.h"
#include "store/plot_manager.h"

namespace {

using Clock = std::chrono::steady_clock;

// Bytes read at a time; a stop is looked for between pieces.
constexpr std::size_t kPiece = 1024 * 1024;
// A text line without its end is held for at most this many bytes, then read as it is.
constexpr std::size_t kMaxHeldLine = text_scan::kMaxToken + kPiece;
// After rows arrived, the next look waits this long, so that a burst of small writes
// becomes one append rather than a wake-up each.
constexpr int kGatherMs = 10;
// How often a file that inotify watches, or a pipe, is looked at while nothing arrives:
// only to see whether another file took its name.
constexpr int kWatchedLookMs = 1000;
// How often a file that inotify cannot watch is looked at.
constexpr int kPollMs = 100;

constexpr std::uint32_t kWatchEvents =
    IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF;

// The bytes of the complete lines, as a source for the text scan.
struct MemorySource {
  const char* at;
  std::size_t left;
  std::size_t Read(char* to, std::size_t wanted) {
    const std::size_t n = std::min(wanted, left);
    std::memcpy(to, at, n);
    at += n;
    left -= n;
    return n;
  }
};

// The batch, counting the rows handed over.
struct CountingSink {
  static constexpr std::ptrdiff_t kColumnStep = RowBatch::kColumnStep;
  RowBatch& batch;
  std::int32_t rows = 0;
  float* NextRow() { return batch.NextRow(); }
  double* NextX() { return batch.NextX(); }
  bool EndRow(std::int32_t row, std::int32_t width) {
    if (!batch.EndRow(row, width)) return false;
    ++rows;
    return true;
  }
};

// The scans of bytes already read never stop halfway: a stop is taken between pieces,
// so that no complete line that was read is lost to it.
const std::atomic<std::uint32_t> kNeverStop{FS_FOLLOW};

}  // namespace

WakeSignal::WakeSignal() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeSignal::~WakeSignal() {
  if (fd_ >= 0) close(fd_);
}

void WakeSignal::Signal() {
  const std::uint64_t one = 1;
  if (fd_ >= 0) (void)!write(fd_, &one, sizeof one);
}

void WakeSignal::Drain() {
  std::uint64_t count = 0;
  if (fd_ >= 0) (void)!read(fd_, &count, sizeof count);
}

Follower::Follower(std::FILE* file, std::string path, PlotManager& plot, FollowFormat format,
                   std::int32_t columnBase, std::int32_t firstRow, bool useInotify)
    : file_(file),
      fd_(fileno(file)),
      path_(std::move(path)),
      plot_(plot),
      format_(format),
      base_(columnBase),
      nextRow_(firstRow),
      scanBytes_(std::make_unique<text_scan::Bytes>(text_scan::kChunkBufferSize)),
      batch_(std::make_unique<RowBatch>(plot, columnBase,
                                        format.binary && format.params.incrementCol1 != 0)) {
  struct stat info {};
  if (fd_ >= 0 && fstat(fd_, &info) == 0) {
    regular_ = S_ISREG(info.st_mode);
    inode_ = info.st_ino;
    device_ = info.st_dev;
  }
  if (regular_) {
    const off_t at = ftello(file_);
    offset_ = at > 0 ? static_cast<std::uint64_t>(at) : 0;
    if (useInotify) {
      watchFd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
      if (watchFd_ >= 0 && inotify_add_watch(watchFd_, path_.c_str(), kWatchEvents) < 0) {
        close(watchFd_);
        watchFd_ = -1;
      }
    }
  } else if (fd_ >= 0) {
    // A pipe's reads answer at once when it holds nothing.
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  }
}

Follower::~Follower() {
  if (watchFd_ >= 0) close(watchFd_);
  std::fclose(file_);
}

int Follower::IdleWaitMs() const {
  return Watched() ? kWatchedLookMs : kPollMs;
}

bool Follower::Replaced() const {
  struct stat now {};
  if (fstat(fd_, &now) == 0 && static_cast<std::uint64_t>(now.st_size) < offset_) return true;
  struct stat named {};
  // No file of that name for now: the writer may be about to make the new one.
  if (stat(path_.c_str(), &named) != 0) return false;
  return named.st_ino != inode_ || named.st_dev != device_;
}

Follower::Step Follower::ReadNew(const std::atomic<std::uint32_t>& state) {
  Step step;
  const std::int32_t startRow = nextRow_;
  while (!step.end && !FileOpStopRequested(state)) {
    const std::size_t held = pending_.size();
    pending_.resize(held + kPiece);
    const ssize_t got =
        regular_ ? pread(fd_, pending_.data() + held, kPiece, static_cast<off_t>(offset_))
                 : read(fd_, pending_.data() + held, kPiece);
    pending_.resize(held + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    if (got < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;  // a pipe with nothing more yet
      step.end = AppendPending(state, true).value_or(FollowEnd::Ended);  // a read error
      break;
    }
    if (got == 0) {
      if (!regular_) {  // the pipe's writers have left: its data ends here
        step.end = AppendPending(state, true).value_or(FollowEnd::Ended);
      } else if (Replaced()) {
        step.end = FollowEnd::Replaced;
      }
      break;
    }
    offset_ += static_cast<std::uint64_t>(got);
    step.end = AppendPending(state, false);
  }
  step.rows = nextRow_ - startRow;
  return step;
}

std::optional<FollowEnd> Follower::AppendPending(const std::atomic<std::uint32_t>& state,
                                                 bool atEnd) {
  if (format_.binary) {
    const std::size_t recordBytes =
        static_cast<std::size_t>(format_.params.columnCount) *
        static_cast<std::size_t>(ElementSize(format_.params.elementType));
    if (recordBytes == 0) return FollowEnd::Ended;
    const std::size_t records = pending_.size() / recordBytes;
    if (records == 0) return std::nullopt;
    const std::optional<FollowEnd> end = AppendRecords(records);
    pending_.erase(pending_.begin(),
                   pending_.begin() + static_cast<std::ptrdiff_t>(records * recordBytes));
    return end;
  }
  std::size_t bytes = pending_.size();
  if (!atEnd) {
    const auto lineEnd = std::find(pending_.rbegin(), pending_.rend(), '\n');
    bytes = static_cast<std::size_t>(pending_.rend() - lineEnd);
    if (bytes == 0 && pending_.size() > kMaxHeldLine) bytes = pending_.size();
  }
  if (bytes == 0) return std::nullopt;
  const std::optional<FollowEnd> end = AppendLines(state, bytes);
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(bytes));
  return end;
}

std::optional<FollowEnd> Follower::AppendLines(const std::atomic<std::uint32_t>& state,
                                               std::size_t bytes) {
  MemorySource source{pending_.data(), bytes};
  CountingSink sink{*batch_};
  const FileOp op{file_, plot_, kNeverStop, format_.text};
  text_scan::TextScan<MemorySource, CountingSink> scan(source, sink, op, base_, nextRow_,
                                                       std::move(*scanBytes_));
  const text_scan::ScanEnd end = scan.Run();
  const bool ctrlZ = scan.EndedAtCtrlZ();
  *scanBytes_ = scan.TakeBytes();
  nextRow_ += sink.rows;
  if (end != text_scan::ScanEnd::DataEnd) {
    text_scan::FinishTextRead({file_, plot_, state, format_.text}, *batch_, end);  // says why
    return FollowEnd::Full;
  }
  if (!batch_->Flush()) {
    ShowFileOpMessage(state, "Reading Data", "Out of Buffer Space");
    return FollowEnd::Full;
  }
  if (ctrlZ) return FollowEnd::Ended;  // a Ctrl-Z ends the data
  return std::nullopt;
}

std::optional<FollowEnd> Follower::AppendRecords(std::size_t records) {
  const std::size_t bytes = records * static_cast<std::size_t>(format_.params.columnCount) *
                            static_cast<std::size_t>(ElementSize(format_.params.elementType));
  std::FILE* memory = fmemopen(pending_.data(), bytes, "rb");
  if (!memory) return FollowEnd::Ended;
  bool refused = false;
  const std::int32_t read =
      ReadBinaryRecords({memory, plot_, kNeverStop}, format_.params, base_, nextRow_, &refused);
  std::fclose(memory);
  if (refused) return FollowEnd::Full;
  if (read != 1) return FollowEnd::Ended;  // a format the reader cannot hold
  nextRow_ += static_cast<std::int32_t>(records);
  return std::nullopt;
}

void Follower::Wait(WakeSignal& wake, int ms, bool watchFile) {
  pollfd wanted[2] = {{wake.Fd(), POLLIN, 0}, {-1, POLLIN, 0}};
  if (watchFile) wanted[1].fd = regular_ ? watchFd_ : fd_;
  poll(wanted, wanted[1].fd >= 0 ? 2 : 1, ms);
  if (watchFd_ >= 0) {
    // What inotify said is only a reason to look: the events themselves are dropped.
    alignas(inotify_event) char events[4096];
    while (read(watchFd_, events, sizeof events) > 0) {
    }
  }
}

FollowEnd RunFollow(Follower& follower, const std::atomic<std::uint32_t>& state, WakeSignal& wake,
                    const std::function<bool()>& tell) {
  bool untold = false;
  Clock::time_point lastTold = Clock::now() - std::chrono::milliseconds(kFollowTellMs);
  for (;;) {
    wake.Drain();  // before the look at the state: a later store signals again
    if (state.load(std::memory_order_acquire) != FS_FOLLOW) {
      if (untold) tell();
      return FollowEnd::Stopped;
    }
    const Follower::Step step = follower.ReadNew(state);
    untold = untold || step.rows > 0;
    const Clock::time_point now = Clock::now();
    const auto sinceTold =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - lastTold).count();
    if (untold && sinceTold >= kFollowTellMs && tell()) {
      untold = false;
      lastTold = now;
    }
    if (step.end) {
      if (untold) tell();
      return *step.end;
    }
    if (step.rows > 0) {
      follower.Wait(wake, kGatherMs, false);
    } else {
      const int toTell =
          static_cast<int>(std::max<std::int64_t>(kGatherMs, kFollowTellMs - sinceTold));
      follower.Wait(wake, untold ? toTell : follower.IdleWaitMs(), true);
    }
  }
}
