// What the drawing benchmarks share: a frame whose client is 800 by 600 pels, with the
// client's presentation space in App, and big.txt (or any text file) read into a plot
// model with every column after X plotted and the view on its whole range.
#pragma once

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "display/view_transform.h"
#include "files/parallel_text_read.h"
#include "platform/graphics.h"
#include "platform/messages.h"
#include "platform/windows.h"
#include "store/plot_manager.h"

// Serves the main thread's messages, the drawing thread's sends among them, until done
// holds.
template <class Done>
void ServeUntil(Done done) {
  pm::Qmsg m;
  while (!done())
    if (pm::PeekMsg(App.habMain, &m, {}, 0, 0, pm::PM_REMOVE)) pm::DispatchMsg(App.habMain, m);
}

// Serves the main thread's messages until the drawing thread's UM_READY, which comes
// without a window and is taken by the same peek that serves the rest: a separate peek
// for it would lose it when it arrives between the two.
inline void ServeUntilReady() {
  pm::Qmsg m;
  for (;;)
    if (pm::PeekMsg(App.habMain, &m, {}, 0, 0, pm::PM_REMOVE)) {
      if (m.msg == UM_READY && !m.hwnd) return;
      pm::DispatchMsg(App.habMain, m);
    }
}

struct BenchScreen {
  pm::Hwnd frame;
  bool ok = false;

  BenchScreen(std::int32_t cx, std::int32_t cy) {
    App.habMain = pm::Initialize(0);
    App.hmqMain = pm::CreateMsgQueue(App.habMain, 0);
    pm::RegisterClass(App.habMain, "BenchClient", &pm::DefWindowProc, 0, 0);
    frame = pm::CreateStdWindow(pm::HWND_DESKTOP, 0, 0, "BenchClient", "Tracely bench", 0, 0,
                                &App.hwndClient);
    App.hwndFrame = frame;
    pm::SetWindowPos(frame, {}, 0, 0, cx, cy, pm::SWP_SIZE | pm::SWP_MOVE | pm::SWP_SHOW);
    App.hpsClient = pm::CreatePS(App.habMain, pm::OpenWindowDC(App.hwndClient), {0, 0},
                                 pm::PU_PELS | pm::GPIA_ASSOC);
    pm::RectL r;
    ok = App.hpsClient && pm::QueryWindowRect(App.hwndClient, &r) && r.xRight == cx && r.yTop == cy;
    App.ClientWidth = cx;
    App.ClientHeight = cy;
  }
};

// Reads a text data file as Files > Read does, plots columns 1 to 12 where they exist
// and sets the transform to the data's range. False when the file cannot be read.
inline bool LoadForDrawing(PlotManager& plot, const std::string& path, float magX = 1.0f) {
  App.pPlot = &plot;
  plot.ClearBuff();
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return false;
  const std::atomic<std::uint32_t> neverStopped{FS_IDLE};
  ReadTextFileOnAllCores({file, plot, neverStopped});  // as the file worker reads a file
  std::fclose(file);
  for (int column = 1; column < plot.ColumnCount && column < kPlotColumns; ++column)
    plot.EnableColumn(column);
  AxisLimits limits;
  plot.GetRange(limits);
  limits.MagX = magX;
  limits.MagY = 1.0f;
  ComputeTransform(limits);
  return plot.RowCount > 0;
}
