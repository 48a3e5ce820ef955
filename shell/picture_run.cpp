#include "shell/picture_run.h"

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "app/app_state.h"
#include "app/drawing_messages.h"
#include "app/message.h"
#include "display/picture.h"
#include "files/data_file.h"
#include "files/file_thread.h"
#include "platform/control.h"
#include "platform/messages.h"
#include "platform/windows.h"
#include "resources/ids.h"
#include "shell/main_window.h"
#include "shell/navigation.h"
#include "shell/startup.h"
#include "store/plot_manager.h"

namespace {

constexpr std::int32_t kLargestSide = 16384;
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

// Serves the main thread until the file worker is idle again.
void ServeUntilFilesIdle(pm::Hev step) {
  while (App.FileState.load(std::memory_order_acquire) != FS_IDLE) {
    ServeMainQueue();
    pm::WaitEventSem(step, kStepMs);  // serves sends meanwhile
  }
  ServeMainQueue();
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

// Opens path for the worker's next text read, as Open and Import do; says so when it
// cannot be opened.
bool StartTextRead(const std::string& path, bool replaceData) {
  std::FILE* file = OpenForReading(path);
  if (!file) {
    const std::string text = "File cannot be opened: " + path;
    ShowMessage("FileOpen", text.c_str());
    return false;
  }
  App.DataFile = file;
  ClearViewHistory();
  if (replaceData) App.pPlot->ClearBuff();
  SetFileState(FS_READTEXT);
  return true;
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

std::optional<pm::SizeL> ParsePictureSize(const std::string& text) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  const auto number = [](const char* first, const char* last) -> std::optional<std::int32_t> {
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc{} || end != last || first == last || value < 1 || value > kLargestSide)
      return std::nullopt;
    return value;
  };
  const char* begin = text.data();
  const auto cx = number(begin, begin + x);
  const auto cy = number(begin + x + 1, begin + text.size());
  if (!cx || !cy) return std::nullopt;  // from_chars takes no sign of +
  return pm::SizeL{*cx, *cy};
}

PictureCommandLine ParsePictureCommandLine(const std::vector<std::string>& args) {
  PictureCommandLine line;
  PictureOptions options;
  bool wanted = false;
  std::optional<std::string> sizeText;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool png = a == "--png";
    if (png || a == "--svg" || a == "--size") {
      if (i + 1 >= args.size()) {
        line.error = a + " needs a value";
        return line;
      }
      const std::string& value = args[++i];
      if (a == "--size") {
        sizeText = value;
      } else {
        if (wanted) {
          line.error = "only one of --png and --svg, once";
          return line;
        }
        wanted = true;
        options.path = value;
        options.format = png ? pm::PictureFormat::Png : pm::PictureFormat::Svg;
      }
    } else if (a == "--") {
      line.files.insert(line.files.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                        args.end());
      break;
    } else if (a.size() > 1 && a[0] == '-') {
      line.error = "unknown option " + a;
    } else {
      line.files.push_back(a);
    }
  }
  if (!wanted) {
    if (sizeText)
      line.error = "--size needs --png or --svg";
    else
      line.error.clear();  // the rest of the line is not for pictures
    return line;
  }
  if (!line.error.empty()) return line;
  if (sizeText) {
    options.size = ParsePictureSize(*sizeText);
    if (!options.size) {
      line.error = "--size takes WxH, each from 1 to 16384, not " + *sizeText;
      return line;
    }
  }
  line.picture = options;
  return line;
}

int RunPicture(const PictureOptions& options, const std::vector<std::string>& files) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);  // before Qt starts: no display is needed
  SetMessageHandler(&ReportToStderr);
  StartUp();
  if (!App.hwndFrame || !App.pPlot) return 1;
  pm::Hev step;
  pm::Hev drawn;
  pm::CreateEventSem({}, &step, 0, false);
  pm::CreateEventSem({}, &drawn, 0, false);
  if (!ServeUntilReady(step)) ShowMessage("Client Thread", "The drawing thread did not start");
  if (options.size) SizeClient(*options.size);
  bool first = true;
  for (const std::string& path : files) {
    if (first) App.DataFileName = path;  // the remembered file, as Open leaves it
    if (StartTextRead(path, first)) ServeUntilFilesIdle(step);
    first = false;
  }
  if (!ServeUntilDrawn(drawn)) ShowMessage("Save Picture", "The drawing did not end");
  const bool written = SaveClientPicture(options.path, options.format);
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
