// Presenting a full 1920 by 1080 surface: the Qt window copying the frame's pels to the
// screen, and the drawing thread's line calls through a window presentation space.
#include <benchmark/benchmark.h>

#include "platform/graphics.h"
#include "platform/messages.h"
#include "platform/probe.h"
#include "platform/windows.h"

namespace {

struct Screen {
  pm::Hab hab = pm::Initialize(0);
  pm::Hmq hmq = pm::CreateMsgQueue(hab, 0);
  pm::Hwnd frame, client;
  pm::Hps ps;
  Screen(std::int32_t cx, std::int32_t cy) {
    pm::RegisterClass(hab, "BenchClient", &pm::DefWindowProc, 0, 0);
    frame = pm::CreateStdWindow(pm::HWND_DESKTOP, 0, 0, "BenchClient", "bench", 0, 0, &client);
    pm::SetWindowPos(frame, {}, 0, 0, cx, cy, pm::SWP_SIZE | pm::SWP_MOVE | pm::SWP_SHOW);
    ps = pm::CreatePS(hab, pm::OpenWindowDC(client), {0, 0}, pm::PU_PELS | pm::GPIA_ASSOC);
  }
  ~Screen() {
    pm::DestroyPS(ps);
    pm::DestroyWindow(frame);
    pm::Terminate(hab);
  }
};

void BM_PresentFullSurface(benchmark::State& state) {
  Screen screen(1920, 1080);
  pm::RectL r;
  pm::QueryWindowRect(screen.client, &r);
  if (r.xRight != 1920 || r.yTop != 1080) {
    state.SkipWithError("the client did not get 1920 by 1080");
    return;
  }
  for (std::int32_t y = 0; y < 1080; y += 2) {
    pm::FillRect(screen.ps, {0, y, 1920, y + 1}, 1 + (y / 2) % 12);
  }
  if (!pm::probe::PresentNow(screen.frame)) {  // waits for the window to be exposed
    state.SkipWithError("the frame's window was never exposed");
    return;
  }
  const std::uint64_t before = pm::probe::PresentCount(screen.frame);
  for (auto _ : state) pm::probe::PresentNow(screen.frame);
  if (pm::probe::PresentCount(screen.frame) - before <
      static_cast<std::uint64_t>(state.iterations())) {
    state.SkipWithError("not every present painted the surface");
  }
  state.counters["pels"] = 1920.0 * 1080.0;
}
BENCHMARK(BM_PresentFullSurface)->Unit(benchmark::kMillisecond);

// One line per call, as trace drawing issues them per data point: from one point to the
// next, the y of each up to range pels from the middle of the window.
void BM_LineThroughWindowSpace(benchmark::State& state) {
  const std::int32_t range = static_cast<std::int32_t>(state.range(0));
  Screen screen(800, 600);
  pm::SetColor(screen.ps, pm::CLR_GREEN);
  pm::Move(screen.ps, {0, 300});
  std::int32_t x = 0;
  for (auto _ : state) {
    x = (x + 1) % 800;
    pm::Line(screen.ps, {x, 300 + (x * 7919) % (2 * range + 1) - range});
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LineThroughWindowSpace)->Arg(2)->Arg(100);

}  // namespace
