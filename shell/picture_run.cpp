#include "shell/picture_run.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/drawing_messages.h"
#include "app/message.h"
#include "display/picture.h"
#include "files/data_file.h"
#include "platform/control.h"
#include "platform/messages.h"
#include "platform/picture.h"
#include "platform/windows.h"
#include "resources/ids.h"
#include "shell/command_line.h"
#include "shell/main_window.h"
#include "shell/read_progress_view.h"
#include "shell/read_queue.h"
#include "shell/startup.h"
#include "store/plot_manager.h"

namespace {

constexpr std::uint32_t kStepMs = 2;           // between looks while a read runs
constexpr std::uint32_t kDrawnWaitMs = 60000;  // the drawing thread's answer at most
constexpr int kMostSettleRounds = 50;

constexpr std::uint32_t kReadyWaitSteps = 5000;  // 10 s for the drawing thread to start

std::atomic<bool> messageShown{false};
bool readyServed = false;  // the drawing thread's UM_READY: the scales and the frame's size

// Every box of the run, written as "caption: text" and remembered for the exit status.
std::uint32_t ReportToStderr(const BoxRequest& box) {
  messageShown.store(true, std::memory_order_relaxed);
  return WriteBoxToStderr(box);
}

// Dispatches what the main queue holds now (paint messages included); how many.
int ServeMainQueue() {
  int served = 0;
  pm::Qmsg m;
  while (pm::PeekMsg(App.habMain, &m, {}, 0, 0, pm::PM_REMOVE)) {
    if (m.msg == pm::WM_QUIT) return served;
    DispatchMainMessage(m);
    if (!m.hwnd && m.msg == UM_READY) readyServed = true;
    ++served;
  }
  return served;
}

// Serves the main thread until the drawing thread has started and the client has made
// its scales and set the frame's first size.
bool ServeUntilReady(pm::Hev step) {
  for (std::uint32_t i = 0; i < kReadyWaitSteps && !readyServed; ++i) {
    ServeMainQueue();
    if (!readyServed) pm::WaitEventSem(step, kStepMs);
  }
  return readyServed;
}

// Until the drawing thread has drawn everything that was asked of it and the main thread
// has nothing more to ask (a repaint of the scales after a redraw asks no new one).
bool ServeUntilDrawn(pm::Hev drawn) {
  for (int round = 0; round < kMostSettleRounds; ++round) {
    std::uint32_t posts = 0;
    pm::ResetEventSem(drawn, &posts);
    if (!PostDrawnSignal(drawn)) return false;
    if (pm::WaitEventSem(drawn, kDrawnWaitMs) != pm::NO_ERROR) return false;
    if (ServeMainQueue() == 0) return true;
  }
  return true;
}

// Serves the main thread until every file of the line has been read: the last one has
// started and the worker is idle again.
void ServeUntilFilesRead(pm::Hev step) {
  while (QueuedFileCount() > 0 || App.FileState.load(std::memory_order_acquire) != FS_IDLE) {
    ServeMainQueue();
    pm::WaitEventSem(step, kStepMs);  // serves sends meanwhile
  }
  ServeMainQueue();
}

// Gives the client the asked-for size, keeping the frame's parts around it.
void SizeClient(pm::SizeL size) {
  pm::RectL frame;
  pm::RectL client;
  if (!pm::QueryWindowRect(App.hwndFrame, &frame) || !pm::QueryWindowRect(App.hwndClient, &client))
    return;
  const std::int32_t cx = size.cx + (frame.xRight - frame.xLeft) - (client.xRight - client.xLeft);
  const std::int32_t cy = size.cy + (frame.yTop - frame.yBottom) - (client.yTop - client.yBottom);
  pm::SetWindowPos(App.hwndFrame, {}, 0, 0, cx, cy, pm::SWP_SIZE);
}

}  // namespace

int RunPicture(const CommandLine& line) {
  for (const std::string& note : line.notes) std::fprintf(stderr, "tracely: %s\n", note.c_str());
  std::vector<QueuedFile> files;
  if (!OpenCommandLineFiles(line, files)) return 2;
  const PictureOption& picture = *line.picture;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);  // before Qt starts: no display is needed
  SetMessageHandler(&ReportToStderr);
  ShowReadProgress(false);       // no title to show it in, and only the last picture is kept
  QueueFiles(std::move(files));  // read from UM_READY on, one after the other
  StartUp();
  if (!App.hwndFrame || !App.pPlot) return 1;
  pm::Hev step;
  pm::Hev drawn;
  pm::CreateEventSem({}, &step, 0, false);
  pm::CreateEventSem({}, &drawn, 0, false);
  if (!ServeUntilReady(step)) {
    ShowMessage("Client Thread", "The drawing thread did not start");
    ForgetQueuedFiles();  // they start from its first view, which never came
  }
  if (picture.size) SizeClient(*picture.size);
  ServeUntilFilesRead(step);
  if (!ServeUntilDrawn(drawn)) ShowMessage("Save Picture", "The drawing did not end");
  const bool written = SaveClientPicture(
      picture.path, picture.svg ? pm::PictureFormat::Svg : pm::PictureFormat::Png);
  pm::CloseEventSem(step);
  pm::CloseEventSem(drawn);
  pm::PostMsg(App.hwndClient, pm::WM_COMMAND, IDM_QUIT, 0);
  RunMainLoop();
  const int status = written && !messageShown.load(std::memory_order_relaxed) ? 0 : 1;
  if (!WorkersEnded()) {
    std::fflush(stdout);
    std::_Exit(status);  // as the program's own end: no destructor races a stuck worker
  }
  CloseDown();
  return status;
}
