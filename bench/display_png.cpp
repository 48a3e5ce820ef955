// The end-to-end command that the peers are timed against: reads a text data file,
// draws its traces into an 800 by 600 client through the real drawing code and writes
// the picture as a PNG.
//   display_png FILE OUT.png [--parts]
// With --parts it prints how long each part took, from the start of main.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/display_screen.h"
#include "display/layer_presentation.h"
#include "display/trace_drawing.h"
#include "platform/probe.h"

namespace {

using Clock = std::chrono::steady_clock;
Clock::time_point partStart = Clock::now();

void EndPart(bool print, const char* name) {
  const Clock::time_point now = Clock::now();
  if (print)
    std::fprintf(stderr, "  %-10s %7.3f s\n", name,
                 std::chrono::duration<double>(now - partStart).count());
  partStart = now;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 4 && std::strcmp(argv[3], "--parts") == 0)) {
    std::fprintf(stderr, "usage: %s FILE OUT.png [--parts]\n", argv[0]);
    return 2;
  }
  const bool parts = argc == 4;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  BenchScreen screen(800, 600);
  EndPart(parts, "start-up");
  auto plot = std::make_unique<PlotManager>();
  const bool loaded = screen.ok && LoadForDrawing(*plot, argv[1]);
  EndPart(parts, "load");
  if (!loaded) {
    std::fprintf(stderr, "%s: cannot draw %s\n", argv[0], argv[1]);
    return 1;
  }
  LayerPresentation ps(App.hpsClient, App.habMain);
  const pm::RectL all{0, 0, 800, 600};
  DrawBackground(*plot, ps, all);
  DrawTraces(*plot, ps, all);
  EndPart(parts, "draw");
  if (!pm::probe::SaveSurfaceImage(screen.frame, argv[2])) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 1;
  }
  EndPart(parts, "PNG");
  return 0;
}
