#include "shell/follow_command.h"

#include <cstdio>

#include "app/app_state.h"
#include "app/report.h"
#include "display/follow_view.h"
#include "display/view_scroll_bar.h"
#include "files/data_file.h"
#include "files/file_thread.h"
#include "platform/controls.h"
#include "platform/params.h"
#include "platform/windows.h"
#include "resources/ids.h"
#include "shell/commands.h"
#include "shell/navigation.h"
#include "store/plot_manager.h"

namespace {

void ShowFollowChecked(bool on) {
  if (const pm::Hwnd menu = pm::WindowFromId(App.hwndFrame, pm::FID_MENU))
    pm::SetMenuItemAttribute(menu, IDM_FOLLOW, pm::MIA_CHECKED, on);
}

// Stops the running follow and lets go of its file; the data stays.
void StopFollow() {
  if (App.FileState.load(std::memory_order_acquire) == FS_FOLLOW && !AbortFileOp()) return;
  CloseFollow();
}

// Reads DataFileName again as the last read did, to follow it; nothing when it does not
// open.
void ReadAgain(std::uint32_t operation) {
  if (!ReadyToUseData()) return;
  std::FILE* file = OpenForReading(App.DataFileName);
  if (!file) return;
  CloseFollow();
  App.DataFile = file;
  ClearViewHistory();
  App.pPlot->ClearBuff();
  SetFileState(operation == FS_READBINARY ? FS_READBINARY : FS_READTEXT);
}

}  // namespace

void SetFollowing(bool on) {
  SetFollowReads(on);
  ShowFollowChecked(on);
}

bool Following() {
  return FollowReads();
}

void FollowCommand() {
  if (Following()) {
    SetFollowing(false);
    StopFollow();
    return;
  }
  SetFollowing(true);
  ReadAgain(LastReadOperation());
}

void EndFollowing() {
  SetFollowing(false);
  StopFollow();
}

void ResumeFollowing() {
  if (Following()) {
    ResumeFollow();
  } else if (App.FileState.load(std::memory_order_acquire) == FS_IDLE) {
    CloseFollow();
  }
}

void OnFollowAppend(std::unique_ptr<FollowGrowth> growth) {
  FollowNoticeTaken();
  // A notice that was on its way when the follow ended belongs to data no longer shown.
  if (!growth || !FollowOpen()) return;
  const ViewAfterAppend next = FollowAppend(ViewNow(), growth->before, growth->after);
  switch (next.change) {
    case AppendedView::Keep:
      RepaintClient();
      break;
    case AppendedView::Grow:
    case AppendedView::Move:
      SetAxisLimits(std::make_unique<AxisLimits>(next.view.limits));
      if (next.view.scrollPos != 0)
        DoHScroll(pm::MpFromScroll(next.view.scrollPos, pm::SB_SLIDERPOSITION));
      // Auto fit Y fits every move of the view, this one too; it is not remembered.
      if (next.change == AppendedView::Move && AutoFitY()) FitY(false);
      break;
  }
}

void OnFollowEnd(std::uint32_t reread) {
  if (reread == 0 || !Following()) return;
  ReadAgain(reread);
}
