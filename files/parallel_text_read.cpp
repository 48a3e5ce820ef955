#include "files/parallel_text_read.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "app/app_state.h"
#include "files/data_file.h"
#include "files/read_pool.h"
#include "files/read_progress.h"
#include "files/row_batch.h"
#include "files/text_head.h"
#include "files/text_reader.h"
#include "files/text_scan.h"
#include "store/column_store.h"
#include "store/plot_manager.h"

namespace {

using text_scan::ScanEnd;
using Clock = std::chrono::steady_clock;

// The bytes of one piece: the lines that start in [begin, end), the first line of the
// read counted as starting at its begin. Read with pread into the scan's own buffer, so
// a file that shrinks meanwhile only ends early.
class PieceSource {
 public:
  PieceSource(int fd, std::uint64_t begin, std::uint64_t end, std::uint64_t fileEnd)
      : fd_(fd), pos_(begin), end_(end), fileEnd_(fileEnd) {}

  // Moves to the first line that starts in [begin, end): one after a line feed at
  // begin - 1 to end - 2. False when none does (a long line runs through the piece).
  bool SeekLineStart() {
    char block[4096];
    for (std::uint64_t at = pos_ - 1; at < end_ - 1;) {
      const std::size_t wanted =
          static_cast<std::size_t>(std::min<std::uint64_t>(sizeof block, end_ - 1 - at));
      const std::size_t got = ReadAt(fd_, block, wanted, at);
      if (const void* nl = std::memchr(block, '\n', got)) {
        pos_ = at + static_cast<std::uint64_t>(static_cast<const char*>(nl) - block) + 1;
        return true;
      }
      if (got < wanted) {
        shortRead_ = true;
        return false;
      }
      at += got;
    }
    return false;
  }

  // The piece ends after the first line feed at end - 1 or later, or at the file's end.
  std::size_t Read(char* to, std::size_t wanted) {
    if (done_) return 0;
    wanted = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, fileEnd_ - pos_));
    std::size_t got = ReadAt(fd_, to, wanted, pos_);
    if (got < wanted) shortRead_ = done_ = true;
    if (end_ < fileEnd_ && pos_ + got >= end_) {
      const std::size_t from = pos_ + 1 >= end_ ? 0 : static_cast<std::size_t>(end_ - 1 - pos_);
      if (const void* nl = std::memchr(to + from, '\n', got - from)) {
        got = static_cast<std::size_t>(static_cast<const char*>(nl) - to) + 1;
        done_ = true;
      }
    }
    pos_ += got;
    if (pos_ >= fileEnd_) done_ = true;
    return got;
  }

  // The file ended before the size it had at the start.
  bool ShortRead() const { return shortRead_; }

 private:
  const int fd_;
  std::uint64_t pos_;
  const std::uint64_t end_;
  const std::uint64_t fileEnd_;
  bool done_ = false;
  bool shortRead_ = false;
};

// Room for values that keeps its size when moved.
template <class Value>
struct Room {
  std::unique_ptr<Value[]> data;
  std::size_t capacity = 0;
};
using Floats = Room<float>;
using Doubles = Room<double>;

// The rows of a piece, one after the other while it is parsed (in room that the parsing
// thread keeps from piece to piece), with the runs of rows of equal width, which go into
// the store a run at a time, column after column. When the rows start at slot 0, their
// X values are kept as doubles beside them, one per row (in room that goes with the
// piece), and the rows' first column is not read.
class PieceRows {
 public:
  static constexpr std::ptrdiff_t kColumnStep = 1;
  struct Run {
    std::int32_t width;
    std::int32_t rows;
  };

  PieceRows(Floats& scratch, Doubles xs, bool keepsX)
      : scratch_(&scratch), xs_(std::move(xs)), keepsX_(keepsX) {}

  float* NextRow() {
    if (size_ + RowBatch::kRowRoom > scratch_->capacity) Grow(*scratch_, size_, 1 << 20);
    return scratch_->data.get() + size_;
  }
  // Where the X of the row NextRow() gave goes; nullptr when the rows have no X.
  double* NextX() {
    if (!keepsX_) return nullptr;
    if (rows_ == xs_.capacity) Grow(xs_, rows_, 1 << 12);
    return xs_.data.get() + rows_;
  }
  bool EndRow(std::int32_t, std::int32_t width) {
    size_ += static_cast<std::size_t>(width);
    ++rows_;
    if (!runs_.empty() && runs_.back().width == width)
      ++runs_.back().rows;
    else
      runs_.push_back({width, 1});
    return true;
  }
  // Moves each run's values column after column into `columns` (room for them is made
  // when it has too little), as the store takes them fastest; the first column not,
  // when the rows keep their X apart.
  void RunsToColumns(Floats columns) {
    if (columns.capacity < size_) columns = {std::make_unique_for_overwrite<float[]>(size_), size_};
    const std::int32_t firstColumn = keepsX_ ? 1 : 0;
    std::size_t at = 0;
    for (const Run& run : runs_) {
      const float* from = scratch_->data.get() + at;
      float* to = columns.data.get() + at;
      for (std::int32_t r = 0; r < run.rows; ++r)
        for (std::int32_t k = firstColumn; k < run.width; ++k)
          to[static_cast<std::size_t>(k) * run.rows + r] =
              from[static_cast<std::size_t>(r) * run.width + k];
      at += static_cast<std::size_t>(run.rows) * run.width;
    }
    columns_ = std::move(columns);
    scratch_ = nullptr;
  }
  const float* Values() const { return columns_.data.get(); }
  const double* Xs() const { return keepsX_ ? xs_.data.get() : nullptr; }
  const std::vector<Run>& Runs() const { return runs_; }
  std::size_t Size() const { return size_; }
  std::size_t RowCount() const { return rows_; }
  Floats TakeColumns() { return std::move(columns_); }
  Doubles TakeXs() { return std::move(xs_); }

 private:
  // Grows the room to twice its size (at least `least` values), keeping its first `used`.
  template <class Value>
  static void Grow(Room<Value>& room, std::size_t used, std::size_t least) {
    const std::size_t capacity = std::max<std::size_t>(2 * room.capacity, least);
    auto more = std::make_unique_for_overwrite<Value[]>(capacity);
    if (used) std::memcpy(more.get(), room.data.get(), used * sizeof(Value));
    room = {std::move(more), capacity};
  }
  Floats* scratch_;
  Floats columns_;
  Doubles xs_;
  const bool keepsX_;
  std::size_t size_ = 0;
  std::size_t rows_ = 0;
  std::vector<Run> runs_;
};

struct Piece {
  std::uint64_t begin, end;  // the nominal range; the piece holds the lines starting in it
  std::optional<PieceRows> rows;
  ScanEnd scanEnd = ScanEnd::DataEnd;
  bool endsData = false;             // a Ctrl-Z, or the file's early end: nothing after it is data
  bool first = false;                // the read's first piece, which starts at its begin
  Clock::duration parseTime{};       // how long its parse took, waits for a core included
  std::atomic<bool> claimed{false};  // a pool thread or the worker parses it
  bool done = false;                 // under Pieces::mutex
};

// What the worker and the pool's tasks share during one read.
struct Pieces {
  Pieces(int fd, std::uint64_t fileEnd, std::int32_t columnBase, const FileOp& op)
      : fd(fd), fileEnd(fileEnd), columnBase(columnBase), op(op), state(op.state) {}
  int fd;
  std::uint64_t fileEnd;
  std::int32_t columnBase;
  const FileOp& op;  // the pieces' format, and what their scans note for the read
  const std::atomic<std::uint32_t>& state;
  std::atomic<bool> cancelled{false};  // the worker needs no more pieces
  // The store's bytes that the pieces parsed on the pool will take, about: as it passes
  // each slab's worth, the task that passes it stashes a slab for the worker.
  std::atomic<std::uint64_t> storeBytes{0};
  std::mutex mutex;
  std::condition_variable finished;
  int running = 0;  // tasks not yet done, under mutex
  // Room of pieces added already, under mutex.
  std::vector<Floats> spareColumns;
  std::vector<Doubles> spareXs;

  template <class Value>
  Room<Value> TakeSpare(std::vector<Room<Value>>& spares) {
    std::lock_guard lock(mutex);
    if (spares.empty()) return {};
    Room<Value> room = std::move(spares.back());
    spares.pop_back();
    return room;
  }
};

void ParsePiece(Pieces& shared, Piece& piece) {
  const Clock::time_point start = Clock::now();
  if (shared.cancelled.load(std::memory_order_relaxed) || FileOpStopRequested(shared.state)) {
    piece.scanEnd = ScanEnd::Stopped;
    return;
  }
  PieceSource source(shared.fd, piece.begin, piece.end, shared.fileEnd);
  if (!piece.first && !source.SeekLineStart()) {
    piece.endsData = source.ShortRead();
    return;
  }
  // Each thread keeps its buffers from piece to piece, unless a long token grew them.
  thread_local text_scan::Bytes spare;
  thread_local Floats scratch;
  piece.rows.emplace(scratch, shared.TakeSpare(shared.spareXs), shared.columnBase == 0);
  text_scan::TextScan scan(
      source, *piece.rows, shared.op, shared.columnBase, 0,
      spare.size() ? std::move(spare) : text_scan::Bytes(text_scan::kChunkBufferSize));
  piece.scanEnd = scan.Run();
  piece.rows->RunsToColumns(shared.TakeSpare(shared.spareColumns));
  if (scratch.capacity > (std::size_t{16} << 20)) scratch = {};
  if (text_scan::Bytes bytes = scan.TakeBytes(); bytes.size() == text_scan::kChunkBufferSize)
    spare = std::move(bytes);
  piece.endsData = scan.EndedAtCtrlZ() || source.ShortRead();
  piece.parseTime = Clock::now() - start;
}

class PieceRead {
 public:
  PieceRead(const FileOp& op, int fd, std::uint64_t begin, std::uint64_t fileEnd,
            std::size_t pieceSize, std::int32_t firstRow)
      : op_(op),
        base_(op.plot.ColumnCount.load(std::memory_order_acquire)),
        batch_(op.plot, base_),
        shared_(fd, fileEnd, base_, op),
        begin_(begin),
        pieceSize_(std::max<std::size_t>(pieceSize, 1)),
        pieceCount_((fileEnd - begin + pieceSize_ - 1) / pieceSize_),
        row_(firstRow) {}

  // Every task ends before the pieces they fill go; slabs stashed for pieces that were
  // not added go back.
  ~PieceRead() {
    shared_.cancelled.store(true, std::memory_order_relaxed);
    {
      std::unique_lock lock(shared_.mutex);
      shared_.finished.wait(lock, [this] { return shared_.running == 0; });
    }
    DropStashedSlabs();
  }

  // Pieces are handed to the pool a batch at a time (half as many as it has threads),
  // each batch for the price of one wake, while up to `window` are in flight: two for
  // each thread that may parse, the worker included, and one.
  std::int32_t Run() {
    const std::size_t threads = static_cast<std::size_t>(std::max(ReadPoolThreads(), 1));
    const std::size_t window = 2 * (threads + 1) + 1;
    const std::size_t batch = (threads + 1) / 2;
    Submit(window);
    for (std::uint64_t k = 0; k < pieceCount_; ++k) {
      const std::shared_ptr<Piece> piece = Take();
      if (inFlight_.size() + batch <= window) Submit(window - inFlight_.size());
      const Clock::time_point start = Clock::now();
      const std::optional<ScanEnd> ending = Add(*piece);
      addTime_ += Clock::now() - start;
      parseTime_ += piece->parseTime;
      ++addedPieces_;
      if (const std::optional<ScanEnd> end = ending)
        return text_scan::FinishTextRead(op_, batch_, *end);
      SetBytesRead(piece->end - begin_);
    }
    return text_scan::FinishTextRead(op_, batch_, ScanEnd::DataEnd);
  }

 private:
  // Up to `count` more pieces, in file order, to the pool.
  void Submit(std::size_t count) {
    std::vector<std::function<void()>> tasks;
    while (next_ < pieceCount_ && tasks.size() < count) {
      auto piece = std::make_shared<Piece>();
      piece->begin = begin_ + next_ * pieceSize_;
      piece->end = std::min<std::uint64_t>(piece->begin + pieceSize_, shared_.fileEnd);
      piece->first = next_ == 0;
      inFlight_.push_back(piece);
      ++next_;
      tasks.emplace_back([this, piece] {
        const bool parsed = !piece->claimed.exchange(true, std::memory_order_acq_rel);
        if (parsed) {
          ParsePiece(shared_, *piece);
          StashFor(*piece);
        }
        std::lock_guard lock(shared_.mutex);
        if (parsed) piece->done = true;
        --shared_.running;
        shared_.finished.notify_all();
      });
    }
    if (tasks.empty()) return;
    {
      std::lock_guard lock(shared_.mutex);
      shared_.running += static_cast<int>(tasks.size());
    }
    RunOnReadPool(std::move(tasks));
  }

  // Faults in the memory that the piece's rows will take in the store (block headers
  // and the partial blocks left out, so a little less) a slab at a time, on the pool
  // thread that parsed it, before the worker needs it.
  void StashFor(const Piece& piece) {
    if (!piece.rows) return;
    const std::size_t values = piece.rows->Size();
    const std::size_t xs = piece.rows->Xs() ? piece.rows->RowCount() : 0;
    const std::uint64_t bytes = xs * sizeof(double) + (values - xs) * sizeof(float);
    const std::uint64_t before = shared_.storeBytes.fetch_add(bytes, std::memory_order_relaxed);
    const auto slabs = static_cast<int>((before + bytes) / kSlabBytes - before / kSlabBytes);
    if (slabs > 0) StashSlabs(slabs);
  }

  // The next piece in file order, once it is parsed. Meanwhile the worker parses it
  // when no pool thread has begun it, and otherwise a later piece that none has begun,
  // the latest first, while the pool cannot keep it busy (WorkerParses).
  std::shared_ptr<Piece> Take() {
    std::shared_ptr<Piece> piece = std::move(inFlight_.front());
    inFlight_.pop_front();
    for (;;) {
      {
        std::unique_lock lock(shared_.mutex);
        if (piece->done) return piece;
      }
      Piece* unclaimed =
          piece->claimed.exchange(true, std::memory_order_acq_rel) ? nullptr : piece.get();
      if (!unclaimed && WorkerParses()) {
        for (auto later = inFlight_.rbegin(); !unclaimed && later != inFlight_.rend(); ++later)
          if (!(*later)->claimed.exchange(true, std::memory_order_acq_rel))
            unclaimed = later->get();
      }
      if (!unclaimed) break;
      ParsePiece(shared_, *unclaimed);
      std::lock_guard lock(shared_.mutex);
      unclaimed->done = true;
    }
    std::unique_lock lock(shared_.mutex);
    shared_.finished.wait(lock, [&] { return piece->done; });
    return piece;
  }

  // Whether the worker, waiting for the next piece, is to parse a later one: while the
  // pool's threads together parse pieces clearly more slowly than the worker adds them
  // (by half, at the pace of the pieces added so far), it would otherwise idle much of
  // the time. Nearer the balance a piece it parsed would hold back the adding, which
  // then bounds the read, for longer than the wait it fills, and before the first piece
  // is added there is no pace to go by.
  bool WorkerParses() const {
    if (addedPieces_ == 0) return false;
    const auto threads = std::max(ReadPoolThreads(), 1);
    return 2 * threads * addTime_ < parseTime_;
  }

  // Adds the piece's rows, a run at a time, as the one-thread read adds them; how the
  // read ends when it ends with this piece.
  std::optional<ScanEnd> Add(Piece& piece) {
    // No rows when it stopped before it began, or when no line starts in it.
    const std::optional<ScanEnd> end = piece.rows ? AddRows(piece) : Ending(piece);
    if (!piece.rows) return end;
    Floats room = piece.rows->TakeColumns();
    Doubles xs = piece.rows->TakeXs();
    std::lock_guard lock(shared_.mutex);
    shared_.spareColumns.push_back(std::move(room));
    if (xs.capacity) shared_.spareXs.push_back(std::move(xs));
    return end;
  }

  std::optional<ScanEnd> AddRows(const Piece& piece) {
    const float* values = piece.rows->Values();
    const double* xs = piece.rows->Xs();
    for (const PieceRows::Run& run : piece.rows->Runs()) {
      if (FileOpStopRequested(op_.state)) return ScanEnd::Stopped;
      const std::int64_t room = std::int64_t{kMaxRows} - row_;
      const std::int32_t rows = static_cast<std::int32_t>(
          std::min<std::int64_t>(run.rows, std::max<std::int64_t>(room, 0)));
      if (rows > 0 && !AddRunStart(static_cast<std::int32_t>(row_), rows, run, values, xs))
        return ScanEnd::Refused;
      if (rows < run.rows) return ScanEnd::Refused;  // a row past the highest
      values += static_cast<std::ptrdiff_t>(run.rows) * run.width;
      if (xs) xs += run.rows;
      row_ += run.rows;
    }
    return Ending(piece);
  }

  // How the read ends after the piece's rows: with the piece's end when its scan ended
  // otherwise than at the end of its bytes, or its data ended; else it goes on.
  static std::optional<ScanEnd> Ending(const Piece& piece) {
    if (piece.scanEnd != ScanEnd::DataEnd || piece.endsData) return piece.scanEnd;
    return std::nullopt;
  }

  // The first `rows` rows of a run held column after column, with their X.
  bool AddRunStart(std::int32_t firstRow, std::int32_t rows, const PieceRows::Run& run,
                   const float* values, const double* xs) {
    if (rows == run.rows) return batch_.AddColumns(firstRow, rows, values, run.width, xs);
    // Rarely: the rows past the highest are cut off, so the columns are gathered anew.
    std::vector<float> start(static_cast<std::size_t>(rows) * run.width);
    for (std::int32_t k = xs ? 1 : 0; k < run.width; ++k)
      std::copy_n(values + static_cast<std::ptrdiff_t>(k) * run.rows, rows,
                  start.begin() + static_cast<std::ptrdiff_t>(k) * rows);
    return batch_.AddColumns(firstRow, rows, start.data(), run.width, xs);
  }

  const FileOp& op_;
  const std::int32_t base_;
  RowBatch batch_;
  Pieces shared_;
  const std::uint64_t begin_;
  const std::size_t pieceSize_;
  const std::uint64_t pieceCount_;
  std::uint64_t next_ = 0;
  std::deque<std::shared_ptr<Piece>> inFlight_;  // a task holds its piece too
  std::int64_t row_;
  // The pace so far: pieces added, the time their adding took, and their parse time.
  std::uint64_t addedPieces_ = 0;
  Clock::duration addTime_{};
  Clock::duration parseTime_{};
};

std::atomic<std::uint64_t> readsInPieces{0};
std::atomic<std::uint64_t> readsOnOneThread{0};

bool RegularFile(std::FILE* file, std::uint64_t& begin, std::uint64_t& end) {
  struct stat info {};
  const int fd = fileno(file);
  const off_t position = ftello(file);
  if (fd < 0 || position < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  begin = static_cast<std::uint64_t>(position);
  end = std::max(begin, static_cast<std::uint64_t>(info.st_size));
  return true;
}

// Just after the last line feed in [begin, end), looked for from the end backwards; begin
// when there is none.
std::uint64_t AfterLastLineEnd(int fd, std::uint64_t begin, std::uint64_t end) {
  std::vector<char> block(64 * 1024);
  for (std::uint64_t to = end; to > begin;) {
    const std::uint64_t from = std::max(begin, to - std::min<std::uint64_t>(to, block.size()));
    const std::size_t got = ReadAt(fd, block.data(), to - from, from);
    if (got == 0) return begin;  // cut short meanwhile: the follow takes what is there
    const auto last = std::find(std::make_reverse_iterator(block.begin() + got),
                                std::make_reverse_iterator(block.begin()), '\n');
    if (last.base() != block.begin())
      return from + static_cast<std::uint64_t>(last.base() - block.begin());
    to = from;
  }
  return begin;
}

}  // namespace

std::optional<std::int32_t> ReadCompleteLinesInPieces(const FileOp& op, TextFormat& format) {
  std::uint64_t begin = 0, end = 0;
  if (!RegularFile(op.file, begin, end)) return std::nullopt;
  if (FileOpStopRequested(op.state)) return 0;
  const int fd = fileno(op.file);
  end = AfterLastLineEnd(fd, begin, end);
  std::int32_t read = 1;
  format = op.format;
  if (end > begin) {
    std::uint64_t rowsBegin = begin;
    const FileOp rows = ReadTextHeadAt(op, fd, rowsBegin, end);
    format = rows.format;
    read = PieceRead(rows, fd, rowsBegin, end, kTextPieceSize, 0).Run();
  }
  fseeko(op.file, static_cast<off_t>(end), SEEK_SET);
  return read;
}

std::int32_t ReadTextFileInPieces(const FileOp& op, std::size_t pieceSize, std::int32_t firstRow) {
  if (FileOpStopRequested(op.state)) return 0;
  std::uint64_t begin = 0, end = 0;
  if (!RegularFile(op.file, begin, end)) return ReadTextFile(op, firstRow);
  const FileOp rows = ReadTextHeadAt(op, fileno(op.file), begin, end);
  return PieceRead(rows, fileno(op.file), begin, end, pieceSize, firstRow).Run();
}

std::int32_t ReadTextFileOnAllCores(const FileOp& op) {
  std::uint64_t begin = 0, end = 0;
  if (ReadPoolThreads() == 0 || !RegularFile(op.file, begin, end) ||
      end - begin < 2 * kTextPieceSize) {
    readsOnOneThread.fetch_add(1, std::memory_order_relaxed);
    return ReadTextFile(op);
  }
  readsInPieces.fetch_add(1, std::memory_order_relaxed);
  return ReadTextFileInPieces(op, kTextPieceSize);
}

TextReadWays TextReadWaysTaken() {
  return {readsInPieces.load(std::memory_order_relaxed),
          readsOnOneThread.load(std::memory_order_relaxed)};
}
