// Drawing benchmarks on big.txt (see make_bench_data), read into the store, in an 800
// by 600 client through the layer's real drawing:
// - a full redraw as the drawing thread does it, the same with the grid shown, and the
//   same with one line per point;
// - the full redraw of the same rows in a random order, so that X goes back and forth;
// - a scroll step at Mag X 50 through the running drawing thread, from the post of
//   UM_SCROLL to the end of drawing the uncovered strip (the X scale's UM_SHOW), over
//   every position forth and back.
//   bench_display [--data=DIR] [benchmark options]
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
#include "display/grid.h"
#include "display/layer_presentation.h"
#include "display/trace_drawing.h"
#include "display/view_scroll_bar.h"
#include "platform/control.h"

namespace {

std::string dataDir = TRACELY_BENCH_OUT;

struct Loaded {
  BenchScreen screen{800, 600};
  std::unique_ptr<PlotManager> plot = std::make_unique<PlotManager>();
  bool ok = screen.ok && LoadForDrawing(*plot, dataDir + "/big.txt");
};

Loaded& Data() {
  static Loaded loaded;
  return loaded;
}

void Redraw(benchmark::State& state, TraceDetail detail, bool shuffled = false) {
  Loaded& data = Data();
  if (!data.ok) {
    state.SkipWithError("big.txt could not be read into an 800 by 600 client");
    return;
  }
  static std::unique_ptr<PlotManager> shuffledRows;
  if (shuffled && !shuffledRows) shuffledRows = ShuffledRows(*data.plot);
  if (shuffled && !shuffledRows) {
    state.SkipWithError("the shuffled rows could not be stored");
    return;
  }
  PlotManager& plot = shuffled ? *shuffledRows : *data.plot;
  ComputeTransform(CurrentView().ViewLimits);
  LayerPresentation ps(App.hpsClient, App.habMain);
  const pm::RectL all{0, 0, 800, 600};
  for (auto _ : state) {
    DrawBackground(plot, ps, all);
    DrawTraces(plot, ps, all, detail);
  }
  state.counters["points"] = 3.0 * plot.RowCount;
}

void BM_FullRedraw(benchmark::State& state) {
  Redraw(state, TraceDetail::PerPelColumn);
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

void BM_FullRedrawWithGrid(benchmark::State& state) {
  SetGridShown(true);
  Redraw(state, TraceDetail::PerPelColumn);
  SetGridShown(false);
}
BENCHMARK(BM_FullRedrawWithGrid)->Unit(benchmark::kMillisecond);

void BM_FullRedrawLinePerPoint(benchmark::State& state) {
  Redraw(state, TraceDetail::EveryPoint);
}
BENCHMARK(BM_FullRedrawLinePerPoint)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FullRedrawShuffledRows(benchmark::State& state) {
  Redraw(state, TraceDetail::PerPelColumn, true);
}
BENCHMARK(BM_FullRedrawShuffledRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// Stand-ins for the scale windows: they answer the drawing thread's sends and note
// the X scale's UM_SHOW that follows the drawing of a strip, the Y scale's UM_SHOW that
// is the last send of a scroll, and the Y scale's UM_SCALE that ends a new view.
std::atomic<int> shows{0}, lastShows{0}, scales{0};
pm::MResult ScaleProc(pm::Hwnd hwnd, pm::Msg msg, pm::MParam mp1, pm::MParam mp2) {
  if (msg == UM_SHOW && hwnd == App.hwndXScale.load()) ++shows;
  if (msg == UM_SHOW && hwnd == App.hwndYScale.load()) ++lastShows;
  if (msg == UM_SCALE && hwnd == App.hwndYScale.load()) ++scales;
  if (msg == UM_SHOW || msg == UM_HIDE || msg == UM_SCALE) return 1;
  return pm::DefWindowProc(hwnd, msg, mp1, mp2);
}

void BM_ScrollStepMagX50(benchmark::State& state) {
  Loaded& data = Data();
  if (!data.ok) {
    state.SkipWithError("big.txt could not be read into an 800 by 600 client");
    return;
  }
  pm::RegisterClass(App.habMain, "BenchScale", &ScaleProc, 0, 0);
  App.hwndXScale = pm::CreateWindow(App.hwndClient, "BenchScale", "", pm::WS_VISIBLE, 20, 0, 780,
                                    20, App.hwndClient, pm::HWND_TOP, 0);
  App.hwndYScale = pm::CreateWindow(App.hwndClient, "BenchScale", "", pm::WS_VISIBLE, 0, 0, 20, 600,
                                    App.hwndClient, pm::HWND_TOP, 1);
  pm::Tid tid;
  if (pm::CreateThread(&tid, &DrawingThread, 0, 0, 8192) != pm::NO_ERROR) {
    state.SkipWithError("the drawing thread did not start");
    return;
  }
  ServeUntilReady();
  PostClientSize({800, 600});
  auto limits = std::make_unique<AxisLimits>(CurrentView().ViewLimits);
  limits->MagX = 50.0f;
  SetAxisLimits(std::move(limits));
  const int before = scales;
  ServeUntil([&] { return scales > before; });

  int position = 0, step = 1;
  double slowest = 0.0;
  for (auto _ : state) {
    if (position + step < 0 || position + step > SCROLL_RANGE) step = -step;
    position += step;
    const int shown = shows, lastShown = lastShows;
    const auto start = std::chrono::steady_clock::now();
    PostToDrawing(UM_SCROLL, static_cast<pm::MParam>(position), 0);
    ServeUntil([&] { return shows > shown; });
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    slowest = std::max(slowest, seconds);
    // The whole message served, so that the next step's count starts after this show.
    ServeUntil([&] { return lastShows > lastShown; });
  }
  state.counters["slowest_ms"] = slowest * 1e3;
  PostToDrawing(UM_QUIT, 0, 0);
  pm::WaitThread(tid);
}
BENCHMARK(BM_ScrollStepMagX50)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TakeDataDir(argc, argv, dataDir);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
