// The end-to-end command that the peers are timed against: reads a text data file,
// draws its traces into an 800 by 600 client through the real drawing code and writes
// the picture as a PNG.
//   display_png FILE OUT.png
#include <cstdio>
#include <cstdlib>

#include "bench/display_screen.h"
#include "display/layer_presentation.h"
#include "display/trace_drawing.h"
#include "platform/probe.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FILE OUT.png\n", argv[0]);
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  BenchScreen screen(800, 600);
  auto plot = std::make_unique<PlotManager>();
  if (!screen.ok || !LoadForDrawing(*plot, argv[1])) {
    std::fprintf(stderr, "%s: cannot draw %s\n", argv[0], argv[1]);
    return 1;
  }
  LayerPresentation ps(App.hpsClient, App.habMain);
  const pm::RectL all{0, 0, 800, 600};
  DrawBackground(*plot, ps, all);
  DrawTraces(*plot, ps, all);
  if (!pm::probe::SaveSurfaceImage(screen.frame, argv[2])) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 1;
  }
  return 0;
}
