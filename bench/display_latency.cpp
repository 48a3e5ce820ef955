// The main thread's answer time while big.txt loads: the program's three threads run as
// they do in Tracely (the main thread with the client and the two real scale windows,
// the drawing thread, the file worker thread reading through the state word), and a
// thread posts a time-stamped message to the client every millisecond and asks for a
// repaint of the whole client every 100 ms, so that the drawing thread draws the
// growing data and the scales hide and show on the main thread meanwhile. The client
// notes how long each message waited; the largest wait of a load is its figure.
//   bench_display_latency [--data=DIR] [--loads=N]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/app_state.h"
#include "app/drawing_messages.h"
#include "app/report.h"
#include "bench/bench_program.h"
#include "display/drawing_thread.h"
#include "display/scale_windows.h"
#include "display/view_scroll_bar.h"
#include "display/view_transform.h"
#include "files/file_thread.h"
#include "platform/control.h"
#include "platform/graphics.h"
#include "platform/messages.h"
#include "platform/windows.h"
#include "store/plot_manager.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr pm::Msg kPing = pm::WM_USER + 0x100;  // mp1: when it was posted, in ns
constexpr pm::Msg kLoad = pm::WM_USER + 0x101;
constexpr pm::Msg kLoadEnd = pm::WM_USER + 0x102;
constexpr pm::Msg kQuit = pm::WM_USER + 0x103;
constexpr pm::Msg kAbort = pm::WM_USER + 0x104;

std::string dataDir = TRACELY_BENCH_OUT;
const Clock::time_point start = Clock::now();

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
}

// What a load measured; kept by the main thread.
struct LoadFigures {
  std::int64_t largestWait = 0;  // ns
  std::int64_t pings = 0;
  double loadMs = 0;
  double firstRowsMs = 0;
  std::int32_t rows = 0;
};
std::vector<LoadFigures> loadsDone;         // main thread
LoadFigures running;                        // main thread
std::atomic<std::int64_t> requestedAt{-1};  // ns; -1 while no load was requested
bool failed = false;                        // main thread
std::vector<double> abortMs;                // main thread
std::atomic<bool> abortDone{false};

void OnPaint(pm::Hwnd client) {
  const pm::Hrgn region = pm::CreateRegion(App.hpsPaint, {});
  if (pm::QueryUpdateRegion(client, region) == pm::RegionKind::Error) failed = true;
  HideScales();
  pm::ValidateRegion(client, region, false);
  if (!PostPaint(region)) pm::DestroyRegion(App.hpsPaint, region);
}

void OnReady(pm::Hwnd client) {
  App.hwndYScale = CreateScale(client, YSCALE_ID);
  App.hwndXScale = CreateScale(client, XSCALE_ID);
  pm::SetWindowPos(App.hwndFrame, {}, 0, 0, 800, 600, pm::SWP_SIZE | pm::SWP_MOVE | pm::SWP_SHOW);
  SetAxisLimits(std::make_unique<AxisLimits>(AxisLimits{0, 0, 1, 1, 1, 1, 0, 0}));
}

// What Files > Read does.
void OnLoad() {
  if (!AbortFileOp()) return;
  App.pPlot->ClearBuff();
  App.DataFile = std::fopen((dataDir + "/big.txt").c_str(), "r");
  if (!App.DataFile) {
    failed = true;
    return;
  }
  running = LoadFigures{};
  requestedAt = Now();
  SetFileState(FS_READTEXT);
  for (int column = 1; column <= 3; ++column) App.pPlot->EnableColumn(column);
}

// mp1: ns from the request until the worker was seen idle, mp2: until the first rows
// were seen in the store.
void OnLoadEnd(pm::MParam idleAfter, pm::MParam firstRowsAfter) {
  running.loadMs = static_cast<double>(idleAfter) / 1e6;
  running.firstRowsMs = static_cast<double>(firstRowsAfter) / 1e6;
  running.rows = App.pPlot->RowCount.load();
  loadsDone.push_back(running);
}

// What a command that stops a read does: the time from the abort until the worker is idle.
void OnAbort() {
  const std::int64_t before = Now();
  const bool idle = AbortFileOp();
  abortMs.push_back(static_cast<double>(Now() - before) / 1e6);
  if (!idle) failed = true;
  abortDone = true;
}

// What Quit does.
void OnQuit() {
  PostToDrawing(UM_QUIT, 0, 0);
  AbortFileOp();
  SetFileState(FS_EXIT);
  pm::WaitThread(App.tidDraw);
  pm::WaitThread(App.tidFile);
  pm::PostMsg(App.hwndClient, pm::WM_QUIT, 0, 0);
}

pm::MResult ClientProc(pm::Hwnd hwnd, pm::Msg msg, pm::MParam mp1, pm::MParam mp2) {
  switch (msg) {
    case pm::WM_PAINT:
      OnPaint(hwnd);
      return 0;
    case pm::WM_SIZE:
      PostToDrawing(UM_SIZE, 0, mp2);
      return 0;
    case UM_READY:
      OnReady(hwnd);
      return 0;
    case kPing:
      running.largestWait = std::max(running.largestWait, Now() - static_cast<std::int64_t>(mp1));
      ++running.pings;
      return 0;
    case kLoad:
      OnLoad();
      return 0;
    case kLoadEnd:
      OnLoadEnd(mp1, mp2);
      return 0;
    case kQuit:
      OnQuit();
      return 0;
    case kAbort:
      OnAbort();
      return 0;
    default:
      return pm::DefWindowProc(hwnd, msg, mp1, mp2);
  }
}

void Ping() {
  pm::PostMsg(App.hwndClient, kPing, static_cast<pm::MParam>(Now()), 0);
}

// The other thread: requests each load and pings the client every millisecond until the
// worker is idle and the view it published has been drawn.
void Drive(int loads) {
  const pm::Hab hab = pm::Initialize(0);
  const auto tick = std::chrono::milliseconds(1);
  while (!App.hwndXScale.load()) std::this_thread::sleep_for(tick);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the first view drawn
  for (int i = 0; i < loads; ++i) {
    requestedAt = -1;
    pm::PostMsg(App.hwndClient, kLoad, 0, 0);
    while (requestedAt.load() < 0) std::this_thread::sleep_for(tick);
    std::int64_t firstRowsAt = 0;
    std::int64_t idleAt = 0;
    auto lastRepaint = Clock::now();
    // Past the end of the read, the published view's redraw of all the data.
    while (idleAt == 0 || Now() - idleAt < 300'000'000) {
      Ping();
      if (firstRowsAt == 0 && App.pPlot->RowCount.load() > 0) firstRowsAt = Now();
      if (idleAt == 0 && App.FileState.load() == FS_IDLE) idleAt = Now();
      if (Clock::now() - lastRepaint > std::chrono::milliseconds(100)) {
        pm::InvalidateRect(App.hwndClient, nullptr, false);
        lastRepaint = Clock::now();
      }
      std::this_thread::sleep_for(tick);
    }
    const std::int64_t request = requestedAt.load();
    pm::PostMsg(App.hwndClient, kLoadEnd, static_cast<pm::MParam>(idleAt - request),
                static_cast<pm::MParam>(firstRowsAt - request));
  }
  // As many loads again, each stopped once its first rows are in the store.
  for (int i = 0; i < loads; ++i) {
    requestedAt = -1;
    pm::PostMsg(App.hwndClient, kLoad, 0, 0);
    while (requestedAt.load() < 0) std::this_thread::sleep_for(tick);
    while (App.pPlot->RowCount.load() == 0 && App.FileState.load() != FS_IDLE)
      std::this_thread::yield();
    abortDone = false;
    pm::PostMsg(App.hwndClient, kAbort, 0, 0);
    while (!abortDone.load()) std::this_thread::sleep_for(tick);
  }
  pm::PostMsg(App.hwndClient, kQuit, 0, 0);
  pm::Terminate(hab);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int loads = 3;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--data=", 7) == 0) dataDir = argv[i] + 7;
    if (std::strncmp(argv[i], "--loads=", 8) == 0) loads = std::max(1, std::atoi(argv[i] + 8));
  }
  if (!StartBenchProgram(&ClientProc)) {
    std::fprintf(stderr, "start-up failed\n");
    return 1;
  }
  std::thread driver(Drive, loads);
  pm::Qmsg m;
  while (pm::GetMsg(App.habMain, &m, {}, 0, 0)) {
    if (m.hwnd) {
      pm::DispatchMsg(App.habMain, m);
    } else {
      ClientProc(App.hwndClient, m.msg, m.mp1, m.mp2);
    }
  }
  driver.join();
  if (failed || loadsDone.size() != static_cast<std::size_t>(loads)) {
    std::fprintf(stderr, "big.txt could not be loaded from %s\n", dataDir.c_str());
    return 1;
  }
  double largest = 0;
  for (std::size_t i = 0; i < loadsDone.size(); ++i) {
    const LoadFigures& f = loadsDone[i];
    const double wait = f.largestWait / 1e6;
    largest = std::max(largest, wait);
    std::printf(
        "load %zu: %d rows in %.0f ms, first rows after %.2f ms; %lld messages, largest wait "
        "%.2f ms\n",
        i + 1, f.rows, f.loadMs, f.firstRowsMs, static_cast<long long>(f.pings), wait);
  }
  std::printf("main thread while big.txt loads: largest wait %.2f ms (target: at most 16 ms) %s\n",
              largest, largest <= 16 ? "ok" : "MISSED");
  const double abortLargest =
      abortMs.empty() ? 0 : *std::max_element(abortMs.begin(), abortMs.end());
  std::printf(
      "abort during a read of big.txt until the worker is idle: largest %.2f ms of %zu "
      "(target: at most 10 ms) %s\n",
      abortLargest, abortMs.size(), abortLargest <= 10 ? "ok" : "MISSED");
  return 0;
}
