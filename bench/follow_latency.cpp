// The main thread's answer time while a followed file grows: the program's three threads
// run as in Tracely (the client with the two real scale windows and the follow's view
// rule, the drawing thread, the file worker following the file), a writer thread appends
// `rate` rows a second to the file in a batch every millisecond, and a pinger posts a
// time-stamped message to the client every millisecond. The client notes how long each
// message waited. Also measured: how far the store lags behind the writer, and the CPU
// time the whole process takes over ten seconds while the followed file is idle.
//   bench_follow_latency [--data=DIR] [--seconds=S] [--rate=ROWS] [--idle=S]
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/app_state.h"
#include "app/client_messages.h"
#include "app/drawing_messages.h"
#include "app/report.h"
#include "bench/bench_program.h"
#include "display/drawing_thread.h"
#include "display/scale_windows.h"
#include "display/view_scroll_bar.h"
#include "files/data_file.h"
#include "files/file_thread.h"
#include "platform/control.h"
#include "platform/graphics.h"
#include "platform/messages.h"
#include "platform/windows.h"
#include "shell/follow_command.h"
#include "shell/navigation.h"
#include "store/plot_manager.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr pm::Msg kPing = pm::WM_USER + 0x100;  // mp1: when it was posted, in ns
constexpr pm::Msg kStart = pm::WM_USER + 0x101;
constexpr pm::Msg kQuit = pm::WM_USER + 0x103;

constexpr int kFirstRows = 10000;  // in the file before the follow starts

std::string dataDir = TRACELY_BENCH_OUT;
std::string followed;
const Clock::time_point start = Clock::now();

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
}

std::atomic<bool> measuring{false};
std::int64_t largestWait = 0;  // main thread, ns, while measuring
std::int64_t pings = 0;
bool failed = false;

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
  App.hwndHScroll = pm::WindowFromId(App.hwndFrame, pm::FID_HORZSCROLL);
  SetAxisLimits(std::make_unique<AxisLimits>(AxisLimits{0, 0, 1, 1, 1, 1, 0, 0}));
}

// What Files > Read does with Follow on.
void OnStart() {
  if (!AbortFileOp()) return;
  App.pPlot->ClearBuff();
  App.DataFileName = followed;
  App.DataFile = OpenForReading(followed);
  if (!App.DataFile) {
    failed = true;
    return;
  }
  SetFollowing(true);
  for (int column = 1; column <= 3; ++column) App.pPlot->EnableColumn(column);
  SetFileState(FS_READTEXT);
}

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
      NoteClientSize(pm::LowShort(mp2), pm::HighShort(mp2));
      PostToDrawing(UM_SIZE, 0, mp2);
      return 0;
    case UM_READY:
      OnReady(hwnd);
      return 0;
    case UM_FOLLOWAPPEND:
      OnFollowAppend(TakeFollowGrowth(mp1));
      return 0;
    case UM_FOLLOWEND:
      OnFollowEnd(FollowRereadOf(mp1));
      return 0;
    case kPing:
      if (measuring.load()) {
        largestWait = std::max(largestWait, Now() - static_cast<std::int64_t>(mp1));
        ++pings;
      }
      return 0;
    case kStart:
      OnStart();
      return 0;
    case kQuit:
      OnQuit();
      return 0;
    default:
      return pm::DefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// Rows "x y1 y2 y3" from x = first on, as a logger writes them.
std::string RowsText(std::int64_t first, int count) {
  std::string text;
  char line[96];
  for (std::int64_t x = first; x < first + count; ++x) {
    const int n = std::snprintf(line, sizeof line, "%lld %.3f %.3f %lld\n",
                                static_cast<long long>(x), std::sin(x * 0.001) * 100.0,
                                std::cos(x * 0.0007) * 50.0, static_cast<long long>(x % 1000));
    text.append(line, static_cast<std::size_t>(n));
  }
  return text;
}

struct Figures {
  std::int64_t rowsWritten = 0;
  double largestLagMs = 0;  // from a batch written until it is in the store
  double idleCpuPercent = 0;
};

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The other threads: the writer appends a batch every millisecond while the pinger pings
// the client and watches how far the store is behind; then ten seconds of idle follow.
void Drive(double seconds, int rate, double idleSeconds, Figures& figures) {
  const pm::Hab hab = pm::Initialize(0);
  const auto tick = std::chrono::milliseconds(1);
  while (!App.hwndXScale.load()) std::this_thread::sleep_for(tick);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the first view drawn
  pm::PostMsg(App.hwndClient, kStart, 0, 0);
  while (App.FileState.load() != FS_FOLLOW || App.pPlot->RowCount.load() < kFirstRows) {
    if (failed) return;
    std::this_thread::sleep_for(tick);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  const int perBatch = std::max(1, rate / 1000);
  const auto batches = static_cast<std::int64_t>(seconds * 1000);
  std::vector<std::atomic<std::int64_t>> writtenAt(static_cast<std::size_t>(batches));
  std::atomic<std::int64_t> batchesWritten{0};
  std::atomic<bool> writing{true};
  std::thread writer([&] {
    std::FILE* out = std::fopen(followed.c_str(), "a");
    if (!out) return;
    auto next = Clock::now();
    for (std::int64_t b = 0; b < batches; ++b) {
      const std::string text = RowsText(kFirstRows + b * perBatch, perBatch);
      std::fwrite(text.data(), 1, text.size(), out);
      std::fflush(out);
      writtenAt[static_cast<std::size_t>(b)] = Now();
      batchesWritten = b + 1;
      next += tick;
      std::this_thread::sleep_until(next);
    }
    std::fclose(out);
    writing = false;
  });

  measuring = true;
  std::int64_t largestLag = 0;
  const std::int64_t total = kFirstRows + batches * perBatch;
  while (writing.load() || App.pPlot->RowCount.load() < total) {
    pm::PostMsg(App.hwndClient, kPing, static_cast<pm::MParam>(Now()), 0);
    const std::int64_t inStore = App.pPlot->RowCount.load() - kFirstRows;
    const std::int64_t firstMissing = inStore / perBatch;
    if (firstMissing < batchesWritten.load())
      largestLag =
          std::max(largestLag, Now() - writtenAt[static_cast<std::size_t>(firstMissing)].load());
    std::this_thread::sleep_for(tick);
    if (!writing.load() && Clock::now() - start > std::chrono::hours(1)) break;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the last view drawn
  measuring = false;
  writer.join();
  figures.rowsWritten = batches * perBatch;
  figures.largestLagMs = largestLag / 1e6;

  // The file idle while followed: the whole process's CPU time over the idle seconds.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const double cpuBefore = ProcessCpuSeconds();
  const auto idleFrom = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
  const double wall = std::chrono::duration<double>(Clock::now() - idleFrom).count();
  figures.idleCpuPercent = (ProcessCpuSeconds() - cpuBefore) / wall * 100.0;
  if (App.FileState.load() != FS_FOLLOW) failed = true;  // still following, idle

  pm::PostMsg(App.hwndClient, kQuit, 0, 0);
  pm::Terminate(hab);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  double seconds = 10;
  double idleSeconds = 10;
  int rate = 100000;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--data=", 7) == 0) dataDir = argv[i] + 7;
    if (std::strncmp(argv[i], "--seconds=", 10) == 0) seconds = std::atof(argv[i] + 10);
    if (std::strncmp(argv[i], "--rate=", 7) == 0) rate = std::atoi(argv[i] + 7);
    if (std::strncmp(argv[i], "--idle=", 7) == 0) idleSeconds = std::atof(argv[i] + 7);
  }
  followed = dataDir + "/followed.txt";
  {
    std::FILE* out = std::fopen(followed.c_str(), "w");
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", followed.c_str());
      return 1;
    }
    const std::string text = RowsText(0, kFirstRows);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
  }
  if (!StartBenchProgram(&ClientProc, pm::FCF_HORZSCROLL)) {
    std::fprintf(stderr, "start-up failed\n");
    return 1;
  }
  Figures figures;
  std::thread driver(Drive, seconds, rate, idleSeconds, std::ref(figures));
  pm::Qmsg m;
  while (pm::GetMsg(App.habMain, &m, {}, 0, 0)) {
    if (m.hwnd) {
      pm::DispatchMsg(App.habMain, m);
    } else {
      ClientProc(App.hwndClient, m.msg, m.mp1, m.mp2);
    }
  }
  driver.join();
  if (failed || figures.rowsWritten == 0) {
    std::fprintf(stderr, "the followed file could not be followed to its end\n");
    return 1;
  }
  const double wait = largestWait / 1e6;
  std::printf("followed %s: %lld rows appended at %d rows/s, %lld rows in the store\n",
              followed.c_str(), static_cast<long long>(figures.rowsWritten), rate,
              static_cast<long long>(App.pPlot->RowCount.load()));
  std::printf(
      "main thread while the file grows: largest wait %.2f ms of %lld messages "
      "(target: under 16 ms) %s\n",
      wait, static_cast<long long>(pings), wait < 16 ? "ok" : "MISSED");
  std::printf(
      "rows from the writer into the store: largest lag %.1f ms (target: under 100 ms) %s\n",
      figures.largestLagMs, figures.largestLagMs < 100 ? "ok" : "MISSED");
  std::printf(
      "whole process while the followed file is idle: %.3f %% of a core "
      "(target: under 1 %%) %s\n",
      figures.idleCpuPercent, figures.idleCpuPercent < 1 ? "ok" : "MISSED");
  return 0;
}
