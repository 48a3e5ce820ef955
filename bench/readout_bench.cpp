// The readout's update on big.txt (see make_bench_data) in an 800 by 600 client: from the
// main thread's report of a pointer move to the drawing thread's end of drawing the
// crosshair and the box, with the drawing thread idle before each move. The pointer
// steps across the client, so every update finds another row and puts back the pels of
// the last one. Once with X ascending as read, once with the rows in a random order,
// where the nearest row takes a walk over the blocks.
//   bench_readout [--data=DIR] [benchmark options]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

#include "app/drawing_messages.h"
#include "app/report.h"
#include "bench/bench_data.h"
#include "bench/display_screen.h"
#include "bench/shuffled_rows.h"
#include "display/drawing_thread.h"
#include "display/readout.h"
#include "display/view_scroll_bar.h"
#include "platform/control.h"

namespace {

std::string dataDir = TRACELY_BENCH_OUT;

// Stand-ins for the scale windows, as the drawing benchmarks have them: they answer the
// drawing thread's sends and count the Y scale's UM_SHOW that ends a paint.
std::atomic<int> shows{0};
pm::MResult ScaleProc(pm::Hwnd hwnd, pm::Msg msg, pm::MParam mp1, pm::MParam mp2) {
  if (msg == UM_SHOW && hwnd == App.hwndYScale.load()) ++shows;
  if (msg == UM_SHOW || msg == UM_HIDE || msg == UM_SCALE) return 1;
  return pm::DefWindowProc(hwnd, msg, mp1, mp2);
}

// The drawing thread running over big.txt's view, its scales made and the client painted.
struct Running {
  BenchScreen screen{800, 600};
  std::unique_ptr<PlotManager> plot = std::make_unique<PlotManager>();
  bool ok = screen.ok && LoadForDrawing(*plot, dataDir + "/big.txt");
  pm::Tid tid;

  Running() {
    if (!ok) return;
    pm::RegisterClass(App.habMain, "BenchScale", &ScaleProc, 0, 0);
    App.hwndXScale = pm::CreateWindow(App.hwndClient, "BenchScale", "", pm::WS_VISIBLE, 20, 0, 780,
                                      20, App.hwndClient, pm::HWND_TOP, 0);
    App.hwndYScale = pm::CreateWindow(App.hwndClient, "BenchScale", "", pm::WS_VISIBLE, 0, 0, 20,
                                      600, App.hwndClient, pm::HWND_TOP, 1);
    if (pm::CreateThread(&tid, &DrawingThread, 0, 0, 8192) != pm::NO_ERROR) {
      ok = false;
      return;
    }
    ServeUntilReady();
    PostClientSize({800, 600});
    SetAxisLimits(plot->WholeView());
    Paint();
  }
  // The whole client drawn anew; back when the drawing thread is idle again.
  void Paint() {
    const int before = shows;
    const pm::RectL all{0, 0, 800, 600};
    PostPaint(pm::CreateRegion(App.hpsClient, {&all, 1}));
    ServeUntil([&] { return shows > before; });
  }
};

Running& Drawing() {
  static Running running;
  return running;
}

void Update(benchmark::State& state, bool shuffled) {
  Running& running = Drawing();
  if (!running.ok) {
    state.SkipWithError("big.txt could not be read into an 800 by 600 client");
    return;
  }
  static std::unique_ptr<PlotManager> shuffledRows;
  if (shuffled && !shuffledRows) shuffledRows = ShuffledRows(*running.plot);
  App.pPlot = shuffled ? shuffledRows.get() : running.plot.get();
  if (!App.pPlot) {
    state.SkipWithError("the shuffled rows could not be stored");
    return;
  }
  running.Paint();
  pm::PointL at{25, 300};
  // Once untimed: the first update makes the bitmap that keeps the pels, once a run.
  const std::uint32_t first = ReadoutsDrawn();
  ReadoutPointerAt({at.x - 1, at.y});
  ServeUntil([&] { return ReadoutsDrawn() > first; });
  double slowest = 0.0;
  for (auto _ : state) {
    at.x = at.x >= 780 ? 25 : at.x + 7;  // a new row each time, across the whole client
    const std::uint32_t drawn = ReadoutsDrawn();
    const auto start = std::chrono::steady_clock::now();
    ReadoutPointerAt(at);
    ServeUntil([&] { return ReadoutsDrawn() > drawn; });
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    slowest = std::max(slowest, seconds);
  }
  state.counters["slowest_ms"] = slowest * 1e3;
  ReadoutPointerLeft();
  ServeUntil([] { return !ReadoutShown(); });
}

void BM_ReadoutUpdate(benchmark::State& state) {
  Update(state, false);
}
BENCHMARK(BM_ReadoutUpdate)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);

void BM_ReadoutUpdateShuffledRows(benchmark::State& state) {
  Update(state, true);
}
BENCHMARK(BM_ReadoutUpdateShuffledRows)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(100);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TakeDataDir(argc, argv, dataDir);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (Drawing().ok) {
    PostToDrawing(UM_QUIT, 0, 0);
    pm::WaitThread(Drawing().tid);
  }
  return 0;
}
