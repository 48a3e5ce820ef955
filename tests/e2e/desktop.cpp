/*
 * Runs end-to-end tests against a real X server by starting child processes and talking to them
 * through pipes, xdotool and a few hand-sent X messages. An XDisplay first starts Xvfb and learns
 * its display name, which the tools, screenshots and X connections made later all depend on; a
 * Program is then started on that display. Input methods send keys or mouse actions, and the menu
 * and dialog methods then poll the visible windows until the effect shows. Child processes are
 * reaped by the object or call that started them, so an XDisplay should outlive the Programs that
 * run on it.
 */
#include "tests/e2e/desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

#include "tests/wait_until.h"

extern char** environ;

namespace e2e {

namespace {

// The screen of the Xvfb, in pels.
constexpr int kScreenWidth = 1024;
// Both sizes serve twice: as the size Xvfb is started with and as the bounds within which
// MovePointerOff looks for a free point.
constexpr int kScreenHeight = 768;

// The environment of the process with DISPLAY set and Qt's offscreen choice taken away.
std::vector<std::string> EnvironmentFor(const std::string& display) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    // rfind with position 0 matches at the start of the entry alone, so MY_DISPLAY=1 is kept while
    // DISPLAY=:0 is dropped.
    if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("QT_QPA_PLATFORM=", 0) == 0) continue;
    env.push_back(entry);
  }
  // An empty display leaves DISPLAY unset, which is how Xvfb itself is started.
  if (!display.empty()) env.push_back("DISPLAY=" + display);
  return env;
}

// The pointers borrow the strings' own storage, so strings must outlive the result and stay
// unchanged while it is used. The closing null is the end mark that argv and envp need.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// Starts args[0] from PATH with env, its stdout to outFd when that is not -1.
pid_t Spawn(std::vector<std::string> args, std::vector<std::string> env, int outFd,
            const char* directory = nullptr) {
  // args and env are taken by value so that the pointers into them stay valid until posix_spawnp
  // has returned. A failed start gives -1, which callers tell apart by testing for pid > 0.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy made by dup2 does not inherit close-on-exec, so the child keeps its stdout even when
  // outFd itself closes at exec.
  if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  if (directory != nullptr) posix_spawn_file_actions_addchdir_np(&actions, directory);
  pid_t pid = -1;
  const std::vector<char*> argv = Pointers(args);
  const std::vector<char*> envp = Pointers(env);
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// An exit with code 3 gives 3; an end by a signal has no exit code and gives -1.
int ExitStatus(int waitStatus) {
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
}

}  // namespace

std::chrono::milliseconds Scaled(std::chrono::milliseconds limit) {
  // Read once, at the first call, so a later change of the variable has no effect. Text that is no
  // number parses as 0 and, like a factor below 1, counts as 1. With 2.5 a limit of 10 s becomes
  // 25000 ms.
  static const double factor = [] {
    const char* text = std::getenv("TRACELY_E2E_TIME_SCALE");
    const double f = text != nullptr ? std::strtod(text, nullptr) : 1.0;
    return f >= 1.0 ? f : 1.0;
  }();
  return std::chrono::milliseconds(static_cast<std::int64_t>(limit.count() * factor));
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  // A check here often runs a tool of the display: no need to ask more often.
  return testwait::WaitUntil(done, Scaled(limit), [] { std::this_thread::sleep_for(5ms); });
}

// This pipe is made without close-on-exec because Xvfb must inherit the write end under the very
// number passed after -displayfd. On a failure name_ stays empty, which ok() reports.
XDisplay::XDisplay() {
  int fds[2];
  if (pipe(fds) != 0) return;
  // Xvfb writes the number of the display it found free to the descriptor.
  pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24", "-wr",
                "-nolisten", "tcp", "-noreset"},
               EnvironmentFor(""), -1);
  // With the parent's copy closed, the read below sees the end of the pipe if Xvfb dies before it
  // has written a number, instead of waiting out the time limit.
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  char c = 0;
  while (pid_ > 0 && poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  // The digits before the line end make the name: "99\n" becomes ":99".
  if (!number.empty()) name_ = ":" + number;
}

XDisplay::~XDisplay() {
  if (pid_ <= 0) return;
  // SIGTERM lets Xvfb shut down in its own way; the wait then blocks until it has gone, so no
  // zombie is left.
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

ToolResult XDisplay::Run(std::vector<std::string> args) const {
  ToolResult result;
  // Close-on-exec, so that a tool's own children (a program it starts in the background)
  // do not hold the pipe open after the tool has ended.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return result;
  const pid_t pid = Spawn(std::move(args), EnvironmentFor(name_), fds[1]);
  // The write end must be closed here before reading: while the parent held it open, the loop
  // below would never reach the end of the pipe.
  close(fds[1]);
  char buffer[4096];
  // The output is drained before waiting for the exit. The other way round, a tool that writes
  // more than the pipe holds would block on its write while this process blocked in waitpid.
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) result.out.append(buffer, n);
  close(fds[0]);
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid) result.status = ExitStatus(status);
  return result;
}

// The exit status is dropped, so a failed xdotool looks like one with no output; callers judge by
// the text or by what the screen shows afterwards.
std::string XDisplay::Xdotool(std::vector<std::string> args) const {
  args.insert(args.begin(), "xdotool");
  return Run(std::move(args)).out;
}

QImage XDisplay::Screenshot() const {
  // The process id and the display number keep test processes that run side by side from
  // overwriting each other's picture: process 4321 on ":99" uses tracely_e2e_432199.png. substr(1)
  // drops the colon and needs a non-empty name_, so ok() must hold.
  const std::string path = std::filesystem::temp_directory_path() /
                           ("tracely_e2e_" + std::to_string(getpid()) + name_.substr(1) + ".png");
  if (Run({"import", "-display", name_, "-window", "root", "png:" + path}).status != 0) return {};
  QImage image(QString::fromStdString(path));
  std::filesystem::remove(path);
  // One fixed pixel format, whatever the PNG was stored as, lets callers compare pixels and whole
  // pictures directly.
  return image.convertToFormat(QImage::Format_RGB32);
}

QImage XDisplay::WaitForScreen(const std::function<bool(const QImage&)>& done,
                               std::chrono::milliseconds limit) const {
  QImage shot;
  // The lambda stores each screenshot in shot, so the picture returned is the very one that done
  // accepted, not a later one. A screenshot that could not be taken counts as not done yet and is
  // tried again.
  return WaitFor([&] { return !(shot = Screenshot()).isNull() && done(shot); }, limit) ? shot
                                                                                       : QImage();
}

unsigned long XDisplay::FindWindow(const std::string& name, pid_t pid) const {
  // xdotool reads the name as a regular expression; the anchors keep it from matching a longer
  // title that merely contains it.
  std::vector<std::string> args{"search", "--onlyvisible", "--name", "^" + name + "$"};
  // Without --all xdotool would accept a window that meets just one of the conditions. The options
  // go in after "search", giving for example: search --all --pid 42 --onlyvisible --name ^Title$.
  if (pid > 0) args.insert(args.begin() + 1, {"--all", "--pid", std::to_string(pid)});
  const std::string found = Xdotool(args);
  // stoul stops at the first line end, so of several matches the first one listed is taken.
  return found.empty() ? 0 : std::stoul(found);
}

bool XDisplay::Focus(unsigned long window) const {
  // --sync makes xdotool wait until the window has the focus, so keys sent after this call reach
  // it.
  return Run({"xdotool", "windowfocus", "--sync", std::to_string(window)}).status == 0;
}

bool XDisplay::AskToClose(unsigned long window) const {
  Display* x = XOpenDisplay(name_.c_str());
  if (x == nullptr) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the X server delivers the event to the client that created the
  // window. The result says that the request was sent, not that the window closed.
  const bool sent = XSendEvent(x, window, False, NoEventMask, &e) != 0;
  XCloseDisplay(x);
  return sent;
}

namespace {

// The next event for the drag source within the scaled limit that matches, else false.
bool NextEvent(Display* x, XEvent* e, Clock::time_point until) {
  // Takes whatever event comes next; sorting out the kinds is left to the caller. until is a fixed
  // point in time, so repeated calls share one limit instead of each starting afresh. XPending
  // also flushes requests still waiting in the buffer.
  while (XPending(x) == 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p{ConnectionNumber(x), POLLIN, 0};
    poll(&p, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 100)));
  }
  XNextEvent(x, e);
  return true;
}

}  // namespace

bool XDisplay::DropFiles(unsigned long window, int x, int y,
                         const std::vector<std::string>& paths) const {
  Display* d = XOpenDisplay(name_.c_str());
  if (d == nullptr) return false;
  const auto atom = [d](const char* name) { return XInternAtom(d, name, False); };
  const Atom aware = atom("XdndAware"), selection = atom("XdndSelection"),
             uriList = atom("text/uri-list"), copy = atom("XdndActionCopy");
  // The window is never mapped. It exists to own the selection and to be named as the source in
  // each message, so it must live until the target has fetched the data.
  const Window source = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  // Ownership comes before the first message, since the target asks the selection's owner for the
  // files.
  XSetSelectionOwner(d, selection, source, CurrentTime);
  std::string uris;
  for (const std::string& path : paths) uris += "file://" + path + "\r\n";

  long version = 0;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, window, aware, 0, 1, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr && count == 1) {
    // Xlib hands out 32-bit properties as an array of long, hence the cast. The lower of both
    // versions is spoken: a target announcing 3 gets 3. A window without the property leaves
    // version at 0, so no drag is tried and the result is false.
    version = std::min(*reinterpret_cast<long*>(data), 5L);
  }
  if (data != nullptr) XFree(data);
  const auto send = [&](const char* message, long l1, long l2, long l3, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = atom(message);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(source);
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(d, window, False, NoEventMask, &e);
    XFlush(d);
  };
  bool finished = false;
  if (version >= 2) {
    // The version sits in the top byte, so 5 becomes 0x05000000. The low bit stays 0, which says
    // that the types offered all fit in the three fields that follow.
    send("XdndEnter", version << 24, static_cast<long>(uriList), None, None);
    // Both coordinates share one field, x in the upper 16 bits: (300, 200) is sent as 19661000. A
    // negative y would spoil x's bits.
    send("XdndPosition", 0, (static_cast<long>(x) << 16) | y, CurrentTime, static_cast<long>(copy));
    const Clock::time_point until = Clock::now() + Scaled(10s);
    bool dropped = false;
    XEvent e;
    while (!finished && NextEvent(d, &e, until)) {
      if (e.type == ClientMessage && e.xclient.message_type == atom("XdndStatus") && !dropped) {
        if ((e.xclient.data.l[1] & 1) == 0) break;  // refused
        // A target may answer with more than one status; dropped makes sure that the drop is sent
        // once.
        send("XdndDrop", 0, CurrentTime, 0, 0);
        dropped = true;
      } else if (e.type == ClientMessage && e.xclient.message_type == atom("XdndFinished")) {
        finished = dropped;
      } else if (e.type == SelectionRequest) {
        // The target asks for the files as a list of URIs.
        const XSelectionRequestEvent& request = e.xselectionrequest;
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        // None as the property tells the requestor that the conversion was refused; it stays so
        // for a target type other than the URI list.
        reply.xselection.property = None;
        if (request.target == uriList) {
          XChangeProperty(d, request.requestor, request.property, uriList, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(uris.data()),
                          static_cast<int>(uris.size()));
          reply.xselection.property = request.property;
        }
        XSendEvent(d, request.requestor, False, NoEventMask, &reply);
        XFlush(d);
      }
    }
    // After a refusal or a timeout before the drop, this lets the target end its drag state. Once
    // dropped, the drag is over and no leave may follow.
    if (!dropped) send("XdndLeave", 0, 0, 0, 0);
  }
  XDestroyWindow(d, source);
  XCloseDisplay(d);
  return finished;
}

std::vector<unsigned long> XDisplay::VisibleWindows(pid_t pid) const {
  std::istringstream found(Xdotool({"search", "--onlyvisible", "--pid", std::to_string(pid)}));
  std::vector<unsigned long> windows;
  for (unsigned long w = 0; found >> w;) windows.push_back(w);
  return windows;
}

::testing::AssertionResult XDisplay::ChooseMenuItem(unsigned long frame, pid_t pid,
                                                    const std::string& pullDown,
                                                    const std::string& item) const {
  // Taken before the key is pressed, so that the pull-down can be recognised as a window that was
  // not visible earlier.
  const std::vector<unsigned long> before = VisibleWindows(pid);
  if (!Focus(frame)) return ::testing::AssertionFailure() << "no focus for window " << frame;
  Xdotool({"key", "alt+" + pullDown});
  std::vector<unsigned long> opened;
  const bool shown = WaitFor([&] {
    // Each poll starts from an empty list, so opened holds the windows new at the last look, not
    // those of several looks together.
    opened.clear();
    for (const unsigned long w : VisibleWindows(pid))
      if (std::find(before.begin(), before.end(), w) == before.end()) opened.push_back(w);
    return !opened.empty();
  });
  if (!shown) {
    return ::testing::AssertionFailure()
           << "no pull-down after Alt+" << pullDown << ", " << KeepScreen("alt_" + pullDown);
  }
  Xdotool({"key", item});
  const bool gone = WaitFor([&] {
    const std::vector<unsigned long> now = VisibleWindows(pid);
    return std::none_of(opened.begin(), opened.end(), [&](unsigned long w) {
      return std::find(now.begin(), now.end(), w) != now.end();
    });
  });
  if (!gone) {
    return ::testing::AssertionFailure() << "the pull-down of Alt+" << pullDown << " stayed after "
                                         << item << ", " << KeepScreen("item_" + item);
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult XDisplay::ChooseFile(pid_t pid, const std::string& title,
                                                const std::string& name) const {
  unsigned long dialog = 0;
  if (!WaitFor([&] { return (dialog = FindWindow(title, pid)) != 0; })) {
    return ::testing::AssertionFailure()
           << "no file dialog titled \"" << title << "\", " << KeepScreen("no_file_dialog");
  }
  if (!Focus(dialog)) return ::testing::AssertionFailure() << "no focus for the file dialog";
  // The name field has the focus when the dialog opens.
  Xdotool({"key", "ctrl+a"});
  // The typed text replaces what Ctrl+A has just selected.
  Xdotool({"type", name});
  Xdotool({"key", "Return"});
  if (!WaitFor([&] { return FindWindow(title, pid) == 0; })) {
    return ::testing::AssertionFailure() << "the file dialog stayed open after Enter on \"" << name
                                         << "\", " << KeepScreen("file_dialog_open");
  }
  return ::testing::AssertionSuccess();
}

std::string XDisplay::KeepScreen(const std::string& what) const {
  // Outside a running test gtest gives null here, and the name then has "none" in it. The same
  // test and what overwrite an earlier picture.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string path = "/tmp/tracely_e2e_" +
                           std::string(test != nullptr ? test->name() : "none") + "_" + what +
                           ".png";
  Screenshot().save(QString::fromStdString(path));
  return "screen in " + path;
}

void XDisplay::PressKeys(const std::vector<std::string>& keys) const {
  std::vector<std::string> args{"key"};
  args.insert(args.end(), keys.begin(), keys.end());
  Xdotool(args);
}

void XDisplay::MovePointer(int x, int y) const {
  // A synchronous move to where the pointer already is would wait for motion that never
  // comes.
  std::istringstream shell(Xdotool({"getmouselocation", "--shell"}));
  // Should xdotool print no position, -1 matches no point on the screen and the move is made.
  int atX = -1, atY = -1;
  for (std::string line; std::getline(shell, line);) {
    if (line.rfind("X=", 0) == 0) atX = std::atoi(line.c_str() + 2);
    if (line.rfind("Y=", 0) == 0) atY = std::atoi(line.c_str() + 2);
  }
  if (atX == x && atY == y) return;
  Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
}

void XDisplay::Click(int x, int y) const {
  Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"});
}

namespace {

// xdotool's arguments that run between pressing and releasing the modifiers.
std::vector<std::string> Holding(const std::string& modifiers, std::vector<std::string> args) {
  // Keys and mouse actions go into one xdotool command line: "ctrl" around a click gives keydown
  // ctrl click 1 keyup ctrl.
  if (modifiers.empty()) return args;
  args.insert(args.begin(), {"keydown", modifiers});
  args.insert(args.end(), {"keyup", modifiers});
  return args;
}

}  // namespace

void XDisplay::Drag(int fromX, int fromY, int toX, int toY, int steps,
                    const std::string& modifiers) const {
  // With no steps the loop would not run, and the button would be released where it was pressed.
  steps = std::max(steps, 1);
  std::vector<std::string> args{"mousemove",           "--sync",    std::to_string(fromX),
                                std::to_string(fromY), "mousedown", "1"};
  for (int i = 1; i <= steps; ++i) {
    // Multiplying before dividing makes the last step land exactly on the target: from 10 to 21 in
    // 2 steps goes to 15, then 21.
    args.insert(args.end(),
                {"mousemove", "--sync", std::to_string(fromX + (toX - fromX) * i / steps),
                 std::to_string(fromY + (toY - fromY) * i / steps)});
  }
  args.insert(args.end(), {"mouseup", "1"});
  Xdotool(Holding(modifiers, std::move(args)));
}

void XDisplay::Wheel(int x, int y, int notches, const std::string& modifiers) const {
  MovePointer(x, y);
  if (notches == 0) return;
  // The sign picks the button and the size the number of clicks: -3 is three clicks of button 5.
  // The move above has already happened, so 0 notches just moves the pointer.
  Xdotool(Holding(modifiers, {"click", "--repeat", std::to_string(std::abs(notches)), "--delay",
                              "10", notches > 0 ? "4" : "5"}));
}

bool XDisplay::MovePointerOff(unsigned long window) const {
  std::istringstream shell(Xdotool({"getwindowgeometry", "--shell", std::to_string(window)}));
  int x = 0, y = 0, width = 0, height = 0;
  bool found = false;
  for (std::string line; std::getline(shell, line);) {
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = line.substr(0, equals);
    const int value = std::atoi(line.c_str() + equals + 1);
    if (name == "X") x = value;
    if (name == "Y") y = value;
    if (name == "WIDTH") width = value;
    if (name == "HEIGHT") height = value;
    // A WIDTH line shows that the geometry was really printed; without it the zeros above would
    // pass for a window at the corner.
    found = found || name == "WIDTH";
  }
  if (!found) return false;
  constexpr int kGap = 10;
  // The first point on the screen wins. For a window at (0, 0) of 1024 by 600, right (1034) and
  // left (-10) are off the screen, so the pointer goes below, to (512, 610).
  const std::pair<int, int> beside[] = {{x + width + kGap, y + height / 2},
                                        {x - kGap, y + height / 2},
                                        {x + width / 2, y + height + kGap},
                                        {x + width / 2, y - kGap}};
  for (const auto& [px, py] : beside) {
    if (px >= 0 && px < kScreenWidth && py >= 0 && py < kScreenHeight) {
      MovePointer(px, py);
      return true;
    }
  }
  return false;
}

Program::Program(const XDisplay& display, const std::string& directory, const std::string& path,
                 const std::vector<std::string>& args, const std::string& configHome) {
  std::string home = configHome;
  if (home.empty()) {
    char folder[] = "/tmp/tracely-config-XXXXXX";
    if (mkdtemp(folder) == nullptr) return;
    // Only a folder made here is recorded in ownConfigHome_, so the destructor leaves a caller's
    // configHome alone. If none can be made, pid_ stays -1 and started() is false.
    home = ownConfigHome_ = folder;
  }
  std::vector<std::string> env = EnvironmentFor(display.name());
  // An inherited entry is removed first, as two entries of one name would leave it open which of
  // them the program reads.
  std::erase_if(env, [](const std::string& e) { return e.rfind("XDG_CONFIG_HOME=", 0) == 0; });
  env.push_back("XDG_CONFIG_HOME=" + home);
  std::vector<std::string> argv{path};
  argv.insert(argv.end(), args.begin(), args.end());
  pid_ = Spawn(std::move(argv), std::move(env), -1, directory.c_str());
}

Program::~Program() {
  // Once status_ is set the process has been reaped and its number may belong to another process,
  // so it must not be signalled.
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::error_code error;
  // Done after the wait, when the program can no longer write there. The overload with an error
  // code reports a failure without throwing out of the destructor.
  if (!ownConfigHome_.empty()) std::filesystem::remove_all(ownConfigHome_, error);
}

std::optional<int> Program::WaitForExit(std::chrono::milliseconds limit) {
  // A process can be reaped just once, so the stored status answers later calls.
  if (status_ || pid_ <= 0) return status_;
  WaitFor(
      [&] {
        int status = 0;
        // WNOHANG makes waitpid return 0 at once while the program runs, which keeps the limit in
        // WaitFor's hands.
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        status_ = ExitStatus(status);
        return true;
      },
      limit);
  return status_;
}

}  // namespace e2e
