#include "files/file_thread.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <utility>

#include "app/app_state.h"
#include "app/client_messages.h"
#include "app/message.h"
#include "display/view_scroll_bar.h"
#include "display/view_transform.h"
#include "files/binary_reader.h"
#include "files/data_file.h"
#include "files/file_op.h"
#include "files/follow.h"
#include "files/parallel_text_read.h"
#include "files/read_ticker.h"
#include "files/safe_save.h"
#include "files/text_format.h"
#include "files/text_writer.h"
#include "platform/control.h"
#include "platform/messages.h"
#include "store/plot_manager.h"

namespace {

constexpr std::uint32_t kIdleLookMs = 250;

std::atomic<std::uint32_t> abortWaitMs{kAbortWaitMs};

// The worker sleeps on the state word itself (a futex), so that a store that wakes it
// cannot fall between its look at the word and its sleep.
static_assert(sizeof(App.FileState) == sizeof(std::uint32_t));
std::uint32_t* StateWord() {
  return reinterpret_cast<std::uint32_t*>(&App.FileState);
}

void WaitWhileState(std::uint32_t seen, std::uint32_t ms) {
  const timespec limit{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  syscall(SYS_futex, StateWord(), FUTEX_WAIT_PRIVATE, seen, &limit, nullptr, 0);
}

// A follow waits on its file and this signal rather than on the word.
WakeSignal& FollowWake() {
  static WakeSignal wake;
  return wake;
}

void WakeWorker() {
  syscall(SYS_futex, StateWord(), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
  FollowWake().Signal();
}

// Files > Follow, and the follow it keeps: the worker's while it is not idle, the main
// thread's (to let go of) while it is, handed over by the state word like DataFile.
struct FollowState {
  std::atomic<bool> reads{false};         // a read that ends goes on following its file
  std::atomic<bool> open{false};          // a follow is kept, running or paused
  std::atomic<bool> noticeUnread{false};  // a UM_FOLLOWAPPEND waits for the main thread
  std::atomic<std::uint32_t> lastRead{0};
  std::unique_ptr<Follower> follower;
  AxisLimits wholeTold;  // worker only: the whole view the main thread last heard of
};

FollowState Following;

void LetGoOfFollow() {
  Following.follower.reset();
  Following.open.store(false, std::memory_order_release);
}

// After an aborted operation the file is closed already: it is not closed twice.
void CloseDataFile() {
  if (!App.DataFile) return;
  std::fclose(App.DataFile);
  App.DataFile = nullptr;
}

// Idle again, unless an abort or an exit was stored while `from` ran; the release
// hands DataFile back to the main thread.
bool ReturnToIdle(std::uint32_t from) {
  return App.FileState.compare_exchange_strong(from, FS_IDLE, std::memory_order_acq_rel,
                                               std::memory_order_acquire);
}

// An operation that ended by itself tells the main thread that the worker is free.
void EndOperation(std::uint32_t operation, bool completed) {
  if (ReturnToIdle(operation)) PostFileDone(operation, completed);
}

// The whole data range at magnification 1, scrolled to the start.
void PublishView() {
  SetAxisLimits(App.pPlot->WholeView());
}

// The operation on the shared stream and data set, stopped through the shared word.
FileOp SharedOp() {
  const TextFormat format = App.SaveTargetName.empty()
                                ? TextFormatOfReadFile(App.DataFile, App.DataFileName)
                                : TextFormatForName(App.SaveTargetName);
  return {App.DataFile, *App.pPlot, App.FileState, format};
}

// Tells the main thread of the rows appended since it last heard, unless it has not taken
// the last notice yet.
bool TellAppended() {
  if (Following.noticeUnread.exchange(true, std::memory_order_acq_rel)) return false;
  auto growth = std::make_unique<FollowGrowth>();
  growth->before = Following.wholeTold;
  growth->after = *App.pPlot->WholeView();
  const AxisLimits after = growth->after;
  if (!PostFollowAppend(std::move(growth))) {
    Following.noticeUnread.store(false, std::memory_order_release);
    return false;
  }
  Following.wholeTold = after;
  return true;
}

bool BinaryFormatReadable(const BinaryReadParams& params) {
  const int size = ElementSize(params.elementType);
  return params.columnCount >= 1 && size > 0 && params.columnCount <= kMaxRecordBytes / size;
}

// A read with Files > Follow on: the follow reads the file up to its end as it is now,
// its complete lines or records, and the view is published; then the worker keeps the
// file and follows it, unless its data has ended already.
void ReadAndFollow(std::uint32_t state) {
  const bool binary = state == FS_READBINARY;
  FollowFormat format{binary, App.BinaryReadParams};
  if (!AwaitData(App.DataFile, App.FileState) || (binary && !BinaryFormatReadable(format.params))) {
    CloseDataFile();
    EndOperation(state, false);
    return;
  }
  PlotManager& plot = *App.pPlot;
  const std::int32_t base = plot.ColumnCount.load(std::memory_order_acquire);
  if (binary) plot.AddFileEntry();
  // A regular text file's lines so far are read on all cores, its names and format
  // found as a plain read finds them; the follow goes on after its last line end.
  std::int32_t firstRow = 0;
  if (!binary) {
    const FileOp op = SharedOp();
    format.text = op.format;
    BeginReadProgress(App.DataFile);
    const std::optional<std::int32_t> read = ReadCompleteLinesInPieces(op, format.text);
    EndReadProgress();
    if (read && *read == 0) {  // stopped: as after a stopped read, no view
      CloseDataFile();
      return;
    }
    if (read) firstRow = plot.RowCount.load(std::memory_order_acquire);
  }
  auto follower = std::make_unique<Follower>(std::exchange(App.DataFile, nullptr), App.DataFileName,
                                             plot, format, base, firstRow);
  const Follower::Step step = follower->ReadNew(App.FileState);
  if (FileOpStopRequested(App.FileState)) return;  // as after a stopped read: no view
  Following.wholeTold = *plot.WholeView();
  SetAxisLimits(std::make_unique<AxisLimits>(Following.wholeTold));
  Following.lastRead.store(state, std::memory_order_release);
  if (step.end) {  // nothing more will come
    EndOperation(state, true);
    return;
  }
  Following.follower = std::move(follower);
  Following.open.store(true, std::memory_order_release);
  Following.noticeUnread.store(false, std::memory_order_release);
  // An abort or an exit stored meanwhile wins: the follow is then kept, paused.
  std::uint32_t from = state;
  if (App.FileState.compare_exchange_strong(from, FS_FOLLOW, std::memory_order_acq_rel,
                                            std::memory_order_acquire))
    PostFileDone(state, true);
}

void Follow() {
  if (!Following.follower) {
    ReturnToIdle(FS_FOLLOW);
    return;
  }
  const FollowEnd end = RunFollow(*Following.follower, App.FileState, FollowWake(), TellAppended);
  if (end == FollowEnd::Stopped) return;  // paused: the loop serves what was asked for
  const bool binary = Following.follower->Binary();
  const std::uint32_t reread =
      end == FollowEnd::Replaced ? (binary ? FS_READBINARY : FS_READTEXT) : 0;
  LetGoOfFollow();
  if (ReturnToIdle(FS_FOLLOW)) PostFollowEnd(reread);
}

// A read of DataFile, text or binary as state says, which ends the follow it replaces; it
// goes on following the file when Files > Follow is on.
void Read(std::uint32_t state) {
  LetGoOfFollow();
  if (Following.reads.load(std::memory_order_acquire)) {
    ReadAndFollow(state);
    return;
  }
  const BinaryReadParams params = App.BinaryReadParams;  // as they are now
  BeginReadProgress(App.DataFile);
  // A pipe without a writer yet is not an empty file: nothing is read before it has data.
  const bool read = AwaitData(App.DataFile, App.FileState) &&
                    (state == FS_READBINARY ? ReadBinaryFile(SharedOp(), params)
                                            : ReadTextFileOnAllCores(SharedOp()));
  EndReadProgress();
  if (read) {
    PublishView();
    Following.lastRead.store(state, std::memory_order_release);
  }
  CloseDataFile();
  EndOperation(state, read);
}

void Serve(std::uint32_t state) {
  switch (state) {
    case FS_IDLE:
      WaitWhileState(FS_IDLE, kIdleLookMs);
      break;
    case FS_READTEXT:
    case FS_READBINARY:
      Read(state);
      break;
    case FS_FOLLOW:
      Follow();
      break;
    case FS_WRITETEXT: {
      const bool written = WriteTextFile(SharedOp()) == 1;
      FinishSave(written, App.FileState);
      EndOperation(state, written);
      break;
    }
    case FS_ABORT:
      FinishSave(false, App.FileState);  // also removes the new file of a save that never began
      ReturnToIdle(state);
      pm::PostEventSem(App.hevFiles.load(std::memory_order_acquire));
      break;
    default:  // a value with no meaning: waited out rather than spun on
      WaitWhileState(state, kIdleLookMs);
      break;
  }
}

}  // namespace

void FileThread(std::uintptr_t) {
  pm::SetPriority(pm::PRTYS_THREAD, pm::PRTYC_REGULAR, 0, {});
  // The readers and the writer show message boxes, and a read publishes its view by
  // sending and posting from here. Start-up stored FS_IDLE before it started this
  // thread; storing it again here could overwrite a first request.
  const pm::Hab hab = pm::Initialize(0);
  for (std::uint32_t state; (state = App.FileState.load(std::memory_order_acquire)) != FS_EXIT;)
    Serve(state);
  LetGoOfFollow();
  pm::Terminate(hab);
}

void SetFileState(std::uint32_t state) {
  App.FileState.store(state, std::memory_order_release);
  WakeWorker();
}

std::uint32_t SetAbortWaitMs(std::uint32_t ms) {
  return abortWaitMs.exchange(ms, std::memory_order_relaxed);
}

bool AbortFileOp() {
  if (App.FileState.load(std::memory_order_acquire) == FS_IDLE) return true;
  const pm::Hev sem = App.hevFiles.load(std::memory_order_acquire);
  std::uint32_t postCount = 0;
  pm::ResetEventSem(sem, &postCount);  // before the store: an old post cannot end the wait
  SetFileState(FS_ABORT);
  const pm::ApiRet rc = pm::WaitEventSem(sem, abortWaitMs.load(std::memory_order_relaxed));
  const bool idle = App.FileState.load(std::memory_order_acquire) == FS_IDLE;
  if (!idle || rc != pm::NO_ERROR) {
    char text[64];
    std::snprintf(text, sizeof text, "rc %d Count %d", static_cast<int>(rc),
                  static_cast<int>(postCount));
    ShowMessage("Error in File Op", text);
  }
  return idle;
}

void SetFollowReads(bool on) {
  Following.reads.store(on, std::memory_order_release);
}

bool FollowReads() {
  return Following.reads.load(std::memory_order_acquire);
}

bool FollowOpen() {
  return Following.open.load(std::memory_order_acquire);
}

void CloseFollow() {
  if (App.FileState.load(std::memory_order_acquire) == FS_IDLE) LetGoOfFollow();
}

bool ResumeFollow() {
  if (App.FileState.load(std::memory_order_acquire) != FS_IDLE || !FollowOpen()) return false;
  SetFileState(FS_FOLLOW);
  return true;
}

void FollowNoticeTaken() {
  Following.noticeUnread.store(false, std::memory_order_release);
}

std::uint32_t LastReadOperation() {
  return Following.lastRead.load(std::memory_order_acquire);
}
