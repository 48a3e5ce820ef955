// The start-up that the latency benchmarks share: the program's threads and windows as
// start-up makes them, with the benchmark's own client procedure, so that the main
// thread's answer time is measured as the program would have it.
#pragma once

#include <cstdint>
#include <memory>

#include "app/app_state.h"
#include "display/drawing_thread.h"
#include "display/scale_windows.h"
#include "files/file_thread.h"
#include "platform/control.h"
#include "platform/graphics.h"
#include "platform/messages.h"
#include "platform/windows.h"
#include "store/plot_manager.h"

// frameFlags: the frame's controls beyond the client (FCF_HORZSCROLL for the scroll bar).
inline bool StartBenchProgram(pm::WindowProc clientProc, std::uint32_t frameFlags = 0) {
  App.habMain = pm::Initialize(0);
  App.hmqMain = pm::CreateMsgQueue(App.habMain, 0);
  if (!pm::RegisterClass(App.habMain, "ParentClass", clientProc, pm::CS_SIZEREDRAW, 0))
    return false;
  App.hwndFrame = pm::CreateStdWindow(pm::HWND_DESKTOP, 0, frameFlags, "ParentClass",
                                      "Tracely bench", 0, 0, &App.hwndClient);
  App.hpsClient = pm::CreatePS(App.habMain, pm::OpenWindowDC(App.hwndClient), {0, 0},
                               pm::PU_PELS | pm::GPIA_ASSOC);
  if (!App.hwndFrame || !App.hpsClient) return false;
  static const auto plot = std::make_unique<PlotManager>();
  App.pPlot = plot.get();
  if (pm::CreateThread(&App.tidDraw, &DrawingThread, 0, 0, 8192) != pm::NO_ERROR) return false;
  if (pm::CreateThread(&App.tidFile, &FileThread, 0, 0, 8192) != pm::NO_ERROR) return false;
  pm::Hev hev;
  if (pm::CreateEventSem("\\sem32\\files", &hev, 0, false) != pm::NO_ERROR) return false;
  App.hevFiles = hev;
  pm::RectL screen;
  pm::QueryWindowRect(pm::HWND_DESKTOP, &screen);
  App.hpsPaint = pm::CreatePS(App.habMain, {}, {screen.xRight, screen.yTop}, pm::PU_PELS);
  // As start-up does: the label font resolves (which loads the font database) first.
  return pm::QueryFonts(App.hpsPaint, "Helv") > 0 && RegisterScaleClass(App.habMain);
}
