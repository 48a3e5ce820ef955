// The one application-state record that the three threads share, the numbers of
// the program's own messages, the file worker's states and the view-limits record.
// Pure C++: the handle types come from the layer's basic values, nothing else of it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/types.h"

struct PlotManager;

// What the file worker thread is to do. The main thread stores a request only
// while the worker is idle (after `DataFile` and the parameters), and FS_ABORT or
// FS_EXIT at any time; the worker answers with FS_IDLE.
inline constexpr std::uint32_t FS_IDLE = 0;
inline constexpr std::uint32_t FS_READTEXT = 1;
inline constexpr std::uint32_t FS_READBINARY = 2;
inline constexpr std::uint32_t FS_WRITETEXT = 3;
inline constexpr std::uint32_t FS_ABORT = 4;
inline constexpr std::uint32_t FS_EXIT = 5;
// After a read with Files > Follow on, the worker keeps the file and appends what is
// written to it; an abort pauses it (the worker keeps the file), a new read ends it.
inline constexpr std::uint32_t FS_FOLLOW = 6;

// The program's messages. mp1 and mp2 as noted; "queued" messages go to a queue
// without a window, the others to a window.
inline constexpr pm::Msg UM_PAINT = pm::WM_USER + 1;  // queued to drawing: mp1 region (handed over)
inline constexpr pm::Msg UM_SCALE = pm::WM_USER + 2;  // mp1 AxisLimits* (queued: handed over)
inline constexpr pm::Msg UM_SIZE = pm::WM_USER + 3;   // queued: mp2 width low, height high
inline constexpr pm::Msg UM_SCROLL = pm::WM_USER + 4;  // queued to drawing: mp1 position 0..50
inline constexpr pm::Msg UM_READY = pm::WM_USER + 5;   // queued to main once drawing runs
inline constexpr pm::Msg UM_QUIT = pm::WM_USER + 6;    // queued to drawing: leave its loop
inline constexpr pm::Msg UM_PICKUP = pm::WM_USER + 8;  // queued to main: mp1 scale id
inline constexpr pm::Msg UM_HIDE = pm::WM_USER + 9;    // sent to a scale
inline constexpr pm::Msg UM_DROP = pm::WM_USER + 11;   // sent to a scale: mp1 x low, y high
inline constexpr pm::Msg UM_SHOW = pm::WM_USER + 12;   // sent to a scale
// Queued to drawing by the main thread when the pointer moves over the client or leaves
// it, or the readout is suspended or resumed; mp1 and mp2 unused: the latest request is
// in the readout's own word (display/readout.h), and one message waits at most.
inline constexpr pm::Msg UM_READOUT = pm::WM_USER + 13;
// Queued to drawing by the client: mp1 one corner of the rubber band (x low, y high,
// signed), mp2 the other; mp2 kNoBand takes the band away.
inline constexpr pm::Msg UM_BAND = pm::WM_USER + 14;
// Queued to drawing by SetYLimits: mp1 the bits of the new Min Y, mp2 those of Max Y.
inline constexpr pm::Msg UM_FITY = pm::WM_USER + 15;
// Queued to drawing by whoever waits for the picture asked for so far to be drawn (a
// picture written without a display): mp1 the event semaphore to post once every message
// queued before it has been served; mp2 unused.
inline constexpr pm::Msg UM_DRAWN = pm::WM_USER + 16;
// Queued to main by the file worker each time a read or a write has ended and the worker
// is idle again (not after an abort, which its caller waits for): mp1 the operation
// (FS_READTEXT, FS_READBINARY or FS_WRITETEXT), mp2 1 when it ran to its end, 0 when it
// stopped. Files waiting to be read go on from here.
inline constexpr pm::Msg UM_FILEDONE = pm::WM_USER + 17;
// Posted to the client by the file worker's progress ticks twice a second while a read
// runs, and once more when it has ended; mp1 and mp2 unused: how far the read has come is
// in files/read_ticker.h.
inline constexpr pm::Msg UM_READPROGRESS = pm::WM_USER + 18;
// Posted to the client by the file worker when following a file has ended by itself and the
// worker is idle: mp1 the read that takes the file in again (FS_READTEXT or FS_READBINARY)
// when it shrank or was replaced, 0 when it ended (a pipe's writers left, the store is
// full); mp2 unused.
inline constexpr pm::Msg UM_FOLLOWEND = pm::WM_USER + 19;
// Posted to the client by the file worker while it follows a file, after rows were appended and
// the last one of these was taken: mp1 a FollowGrowth* (handed over) with the data's whole
// view before and after the rows; mp2 unused.
inline constexpr pm::Msg UM_FOLLOWAPPEND = pm::WM_USER + 20;

// View limits, always copied whole. MagY is always 1; the last two travel unread.
// X is held in double, so that a view of seconds at Unix time stamps keeps its ends.
// Layout (48 bytes): MinX at 0, MinY at 8, 4 bytes of padding, MaxX at 16, MaxY at
// 24, MagX at 28, MagY at 32, Reserved1 at 36, Reserved2 at 40, 4 bytes of padding.
struct AxisLimits {
  double MinX = 0.0;
  float MinY = 0.0f;
  double MaxX = 0.0;
  float MaxY = 0.0f;
  float MagX = 1.0f;
  float MagY = 1.0f;
  float Reserved1 = 0.0f;
  float Reserved2 = 0.0f;
};
static_assert(sizeof(AxisLimits) == 48, "AxisLimits is handed around as one 48-byte record");
static_assert(offsetof(AxisLimits, MaxX) == 16 && offsetof(AxisLimits, Reserved2) == 40);

// Element types of a binary data file.
inline constexpr std::int32_t BT_UBYTE = 0;
inline constexpr std::int32_t BT_FLOAT = 1;
inline constexpr std::int32_t BT_DOUBLE = 2;
inline constexpr std::int32_t BT_INT = 3;

struct BinaryReadParams {
  std::int32_t columnCount = 0;
  std::int32_t incrementCol1 = 0;  // nonzero: generate a record-number column first
  std::int32_t elementType = 0;
};

// Fields written before the other threads start, or only ever touched by one
// thread, are plain; those that one thread writes while another reads are atomic.
// `DataFile`, `DataFileName`, the save names and `BinaryReadParams` are handed to the file worker
// by the release store of `FileState` and handed back by its answer.
struct AppState {
  pm::Hab habMain;
  pm::Hmq hmqMain;
  pm::Hwnd hwndFrame;
  pm::Hwnd hwndClient;
  std::atomic<pm::Hwnd> hwndXScale{};  // set on UM_READY, used by drawing too
  std::atomic<pm::Hwnd> hwndYScale{};
  std::atomic<pm::Hwnd> hwndHScroll{};
  pm::Hps hpsClient;  // drawing thread only, once created
  pm::Hps hpsPaint;   // main thread only
  std::atomic<pm::Hab> habDraw{};
  std::atomic<pm::Hmq> hmqDraw{};  // none until the drawing thread has its queue
  pm::Tid tidDraw;
  pm::Tid tidFile;
  std::atomic<pm::Hev> hevFiles{};
  std::atomic<std::uint32_t> FileState{FS_IDLE};
  PlotManager* pPlot = nullptr;  // the plot model and its column store
  std::FILE* DataFile = nullptr;
  std::string DataFileName = "DUDOZE.DAT";  // a whole path once a file was chosen
  // Save as: DataFile writes SaveFileName, a new file that the worker renames to
  // SaveTargetName once it is whole and closed. Empty while no save is running.
  std::string SaveFileName;
  std::string SaveTargetName;
  ::BinaryReadParams BinaryReadParams;
  std::int32_t ClientWidth = 0;  // drawing thread only
  std::int32_t ClientHeight = 0;
  pm::Hptr CurrentPointer;  // main thread only; start-up sets the arrow
};

extern AppState App;

// A running file operation looks at its state word (App.FileState for the worker's)
// between lines, records or values: an abort and an exit both end it, so a Quit after
// a failed abort still ends the worker.
inline bool FileOpStopRequested(const std::atomic<std::uint32_t>& state) {
  const std::uint32_t now = state.load(std::memory_order_acquire);
  return now == FS_ABORT || now == FS_EXIT;
}
