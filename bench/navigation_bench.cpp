// Moving about big.txt (see make_bench_data) in an 800 by 600 client, through the real
// client window procedure and the running drawing thread:
// - zoom in, pan, Fit Y and Backspace to a narrower view, each from the input (the wheel
//   or a key sent to the client) to the end of drawing the new picture (the X scale's
//   UM_SHOW after the repaint);
// - zoom out and Home back to the whole data, which redraw every point;
// - the computing of Fit Y alone over a tenth of X, with X ascending and with the rows
//   in a random order.
//   bench_navigation [--data=DIR] [benchmark options]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

#include "app/drawing_messages.h"
#include "app/report.h"
#include "bench/bench_data.h"
#include "bench/display_screen.h"
#include "bench/shuffled_rows.h"
#include "display/drawing_thread.h"
#include "display/fit_y.h"
#include "display/view_navigation.h"
#include "display/view_scroll_bar.h"
#include "platform/control.h"
#include "platform/params.h"
#include "platform/resource_types.h"
#include "shell/main_window.h"
#include "shell/navigation.h"

namespace {

std::string dataDir = TRACELY_BENCH_OUT;
constexpr std::int32_t kWidth = 800;
constexpr std::int32_t kHeight = 600;

// Stand-ins for the scale windows. A new picture is the X scale's first UM_SHOW after it
// was given new limits (UM_SCALE): the end of the repaint that follows them; the Y
// scale's UM_SHOW after it is the last send of that repaint.
std::atomic<int> shows{0}, lastShows{0};
bool newLimits = false, lastNewLimits = false;  // main thread only
pm::MResult ScaleProc(pm::Hwnd hwnd, pm::Msg msg, pm::MParam mp1, pm::MParam mp2) {
  const bool x = hwnd == App.hwndXScale.load();
  if (msg == UM_SCALE) (x ? newLimits : lastNewLimits) = true;
  if (msg == UM_SHOW && x && newLimits) {
    newLimits = false;
    ++shows;
  }
  if (msg == UM_SHOW && !x && lastNewLimits) {
    lastNewLimits = false;
    ++lastShows;
  }
  if (msg == UM_SHOW || msg == UM_HIDE || msg == UM_SCALE) return 1;
  return pm::DefWindowProc(hwnd, msg, mp1, mp2);
}

// The program's client window at 800 by 600 with big.txt, the drawing thread running and
// the whole data shown.
struct Session {
  std::unique_ptr<PlotManager> plot = std::make_unique<PlotManager>();
  pm::Tid tid;
  bool ok = false;

  Session() {
    App.habMain = pm::Initialize(0);
    App.hmqMain = pm::CreateMsgQueue(App.habMain, 0);
    pm::RegisterClass(App.habMain, "ParentClass", &ClientWindowProc, pm::CS_SIZEREDRAW, 0);
    pm::RegisterClass(App.habMain, "BenchScale", &ScaleProc, 0, 0);
    App.hwndFrame = pm::CreateStdWindow(pm::HWND_DESKTOP, 0, 0, "ParentClass", "Tracely bench", 0,
                                        0, &App.hwndClient);
    App.hpsClient = pm::CreatePS(App.habMain, pm::OpenWindowDC(App.hwndClient), {0, 0},
                                 pm::PU_PELS | pm::GPIA_ASSOC);
    App.hpsPaint = pm::CreatePS(App.habMain, {}, {kWidth, kHeight}, pm::PU_PELS);
    App.hwndXScale = pm::CreateWindow(App.hwndClient, "BenchScale", "", pm::WS_VISIBLE, 20, 0,
                                      kWidth - 20, 20, App.hwndClient, pm::HWND_TOP, 0);
    App.hwndYScale = pm::CreateWindow(App.hwndClient, "BenchScale", "", pm::WS_VISIBLE, 0, 0, 20,
                                      kHeight, App.hwndClient, pm::HWND_TOP, 1);
    if (!LoadForDrawing(*plot, dataDir + "/big.txt")) return;
    if (pm::CreateThread(&tid, &DrawingThread, 0, 0, 8192) != pm::NO_ERROR) return;
    ServeUntilReady();
    pm::SetWindowPos(App.hwndFrame, {}, 0, 0, kWidth, kHeight,
                     pm::SWP_SIZE | pm::SWP_MOVE | pm::SWP_SHOW);
    pm::RectL r;
    ok = pm::QueryWindowRect(App.hwndClient, &r) && r.xRight == kWidth && r.yTop == kHeight;
    Timed([] { SetAxisLimits(App.pPlot->WholeView()); });
  }
  ~Session() {
    if (!App.hmqDraw.load()) return;
    PostToDrawing(UM_QUIT, 0, 0);
    pm::WaitThread(tid);
  }

  // Runs act and serves the main thread until the picture of the new limits it asks for is
  // drawn and the scales are back; answers the seconds to the end of the drawing.
  double Timed(const std::function<void()>& act) {
    const int shown = shows, lastShown = lastShows;
    const auto start = std::chrono::steady_clock::now();
    act();
    ServeUntil([&] { return shows > shown; });
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ServeUntil([&] { return lastShows > lastShown; });
    return seconds;
  }
};

// Made by the first benchmark that needs it and ended by main, while the layer still runs.
std::unique_ptr<Session> session;
Session& TheSession() {
  if (!session) session = std::make_unique<Session>();
  return *session;
}

void Wheel(int notches) {
  pm::SendMsg(App.hwndClient, pm::WM_MOUSEWHEEL, pm::MpFromPoint({kWidth / 3, kHeight / 2}),
              pm::MpFromWheel(static_cast<std::int16_t>(notches), 0));
}
void Key(std::uint16_t virtualKey, std::uint16_t held = 0) {
  pm::SendMsg(App.hwndClient, pm::WM_CHAR, pm::MpFromKeyFlags(pm::KC_VIRTUALKEY | held, 1, 0),
              pm::MpFromKey(0, virtualKey));
}
void Char(char c) {
  pm::SendMsg(App.hwndClient, pm::WM_CHAR, pm::MpFromKeyFlags(pm::KC_CHAR, 1, 0),
              pm::MpFromKey(static_cast<std::uint8_t>(c), 0));
}

// Ten notches: a ninth of the whole width, 555,000 of the 5,000,000 rows.
constexpr int kZoomNotches = 10;

// Each iteration starts from the whole data and does `before` untimed, then times `act`.
void Step(benchmark::State& state, const std::function<void()>& before,
          const std::function<void()>& act) {
  Session& s = TheSession();
  if (!s.ok) {
    state.SkipWithError("big.txt could not be shown in an 800 by 600 client");
    return;
  }
  double slowest = 0.0;
  for (auto _ : state) {
    s.Timed([] { Key(pm::VK_HOME); });
    if (before) before();
    const double seconds = s.Timed(act);
    state.SetIterationTime(seconds);
    slowest = std::max(slowest, seconds);
  }
  state.counters["slowest_ms"] = slowest * 1e3;
}

void ZoomedIn() {
  TheSession().Timed([] { Wheel(kZoomNotches); });
}

void BM_ZoomIn(benchmark::State& state) {
  Step(state, nullptr, [] { Wheel(kZoomNotches); });
}
void BM_Pan(benchmark::State& state) {
  Step(state, ZoomedIn, [] { Key(pm::VK_RIGHT, pm::KC_CTRL); });
}
void BM_FitY(benchmark::State& state) {
  Step(state, ZoomedIn, [] { Char('f'); });
}
void BM_BackspaceToNarrower(benchmark::State& state) {
  Step(
      state, [] { ZoomedIn(), TheSession().Timed([] { Key(pm::VK_RIGHT, pm::KC_CTRL); }); },
      [] { Key(pm::VK_BACKSPACE); });
}
void BM_ZoomOut(benchmark::State& state) {
  Step(state, ZoomedIn, [] { Wheel(-kZoomNotches); });
}
void BM_Home(benchmark::State& state) {
  Step(state, ZoomedIn, [] { Key(pm::VK_HOME); });
}
BENCHMARK(BM_ZoomIn)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);
BENCHMARK(BM_Pan)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);
BENCHMARK(BM_FitY)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);
BENCHMARK(BM_BackspaceToNarrower)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);
BENCHMARK(BM_ZoomOut)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);
BENCHMARK(BM_Home)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

// Fit Y's extent over the tenth of X from 40 % to 50 % of the range.
void FitYExtent(benchmark::State& state, bool shuffled) {
  Session& s = TheSession();
  if (!s.ok) {
    state.SkipWithError("big.txt could not be read");
    return;
  }
  static std::unique_ptr<PlotManager> shuffledRows;
  if (shuffled && !shuffledRows) shuffledRows = ShuffledRows(*s.plot);
  if (shuffled && !shuffledRows) {
    state.SkipWithError("the shuffled rows could not be stored");
    return;
  }
  const PlotManager& plot = shuffled ? *shuffledRows : *s.plot;
  const auto whole = s.plot->WholeView();
  const double span = whole->MaxX - whole->MinX;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        VisibleYExtent(plot, whole->MinX + 0.4 * span, whole->MinX + 0.5 * span));
}
void BM_FitYExtentAscendingX(benchmark::State& state) {
  FitYExtent(state, false);
}
void BM_FitYExtentShuffledX(benchmark::State& state) {
  FitYExtent(state, true);
}
BENCHMARK(BM_FitYExtentAscendingX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitYExtentShuffledX)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TakeDataDir(argc, argv, dataDir);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  session.reset();
  benchmark::Shutdown();
  return 0;
}
