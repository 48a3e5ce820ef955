/*
 * Turns each tick of a running read into a frame title and, once rows have been added, a view of
 * their whole range. A tick that finds no read running, progress hidden or no plot puts the idle
 * title back instead.
 */
#include "shell/read_progress_view.h"

#include <cstdint>
#include <string>

#include "app/app_state.h"
#include "display/view_scroll_bar.h"
#include "files/read_progress.h"
#include "files/read_ticker.h"
#include "platform/windows.h"
#include "store/plot_manager.h"

namespace {

struct ProgressView {
  bool shown = true;
  bool titleChanged = false;    // the title says a read runs
  std::uint64_t serial = 0;     // the read the rows below belong to
  std::int32_t rowsInView = 0;  // rows in the last interim view
};

ProgressView progressView;

void ShowIdleTitle() {
  if (!progressView.titleChanged) return;
  pm::SetWindowText(App.hwndFrame, kIdleTitle);
  progressView.titleChanged = false;
}

}  // namespace

void ShowReadProgress(bool shown) {
  progressView.shown = shown;
}

void OnReadProgress() {
  const RunningRead read = QueryRunningRead();
  if (!read.running || !progressView.shown || !App.pPlot) {
    ShowIdleTitle();
    return;
  }
  // Another read starts from 0 rows, so one with fewer rows than the last is still drawn.
  if (read.serial != progressView.serial) {
    progressView.serial = read.serial;
    progressView.rowsInView = 0;
  }
  const std::int32_t rows = App.pPlot->RowCount.load(std::memory_order_acquire);
  pm::SetWindowText(App.hwndFrame, ProgressTitle(read.name, read.bytes, read.size, rows));
  progressView.titleChanged = true;
  if (rows <= progressView.rowsInView) return;  // nothing new to draw
  // The count moves on only when publishing succeeds; otherwise the next tick tries again.
  if (PublishWhileReading(read.serial, [] { SetAxisLimits(App.pPlot->WholeView()); }))
    progressView.rowsInView = rows;
}
