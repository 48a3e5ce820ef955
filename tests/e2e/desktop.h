// What the end-to-end tests drive the real program with: an X server of their own (Xvfb on
// a free display, no window manager), the program started in a directory of the test's
// choice, the user's keys and mouse through xdotool, and screenshots of the whole screen
// (ImageMagick's import) read as QImages. Everything that waits, waits for what it expects
// with a time limit.
#pragma once

#include <sys/types.h>

#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A time limit as the build at hand needs it: limit times TRACELY_E2E_TIME_SCALE (a
// factor of at least 1, for the sanitizer builds, whose program starts and draws several
// times slower), limit itself when that is not set.
std::chrono::milliseconds Scaled(std::chrono::milliseconds limit);

// Polls done() until it holds or the scaled limit passes.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s);

struct ToolResult {
  int status = -1;  // the exit status, -1 when it did not exit normally
  std::string out;  // what it wrote to stdout
};

// An Xvfb of 1024 by 768 pels with a white root window, on a display it chose itself.
class XDisplay {
 public:
  XDisplay();
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  bool ok() const { return !name_.empty(); }
  const std::string& name() const { return name_; }  // ":N"

  // Runs a tool of the display (xdotool, import) to its end.
  ToolResult Run(std::vector<std::string> args) const;
  std::string Xdotool(std::vector<std::string> args) const;  // its output

  // The whole screen now; null when it could not be taken.
  QImage Screenshot() const;
  // Screenshots until done() holds for one, which it answers; null after the limit.
  QImage WaitForScreen(const std::function<bool(const QImage&)>& done,
                       std::chrono::milliseconds limit = 10s) const;

  // The visible top-level window named exactly name (of process pid, when given: two
  // running copies have the same title), 0 for none yet.
  unsigned long FindWindow(const std::string& name, pid_t pid = 0) const;
  // The keyboard to it: nothing else would give it focus without a window manager.
  bool Focus(unsigned long window) const;
  // What a window manager sends when the user closes the window: WM_DELETE_WINDOW.
  bool AskToClose(unsigned long window) const;
  // Files dragged from a file manager and dropped on window at (x, y) on the screen, as a
  // drag source speaks the drag-and-drop protocol (XDND) that no X tool speaks: true once
  // the window took the drop and said it has finished with it.
  bool DropFiles(unsigned long window, int x, int y, const std::vector<std::string>& paths) const;
  // The visible windows of process pid: its frame, and its pull-down or dialog while shown.
  std::vector<unsigned long> VisibleWindows(pid_t pid) const;

  // A menu command of process pid as a person types it: Alt and the pull-down's mnemonic
  // to frame, then the item's once the pull-down shows. Done when the pull-down has gone,
  // since a pull-down still open would take the next key or click.
  ::testing::AssertionResult ChooseMenuItem(unsigned long frame, pid_t pid,
                                            const std::string& pullDown,
                                            const std::string& item) const;
  // Answers the file dialog titled title of process pid as a person would: waits for it to
  // show, types name (a file name, or a whole path) over what its name field holds,
  // presses Enter, and waits for the dialog to close.
  ::testing::AssertionResult ChooseFile(pid_t pid, const std::string& title,
                                        const std::string& name) const;

  // Saves the screen under a name made of the running test's and what, for a failure
  // message, and says where.
  std::string KeepScreen(const std::string& what) const;

  // Keys as xdotool names them, each pressed and released in turn, with its modifiers
  // ("Left", "ctrl+Right", "ctrl+shift+c", "plus", "KP_Add", "BackSpace", "Escape"), to
  // the window that has the keyboard (see Focus).
  void PressKeys(const std::vector<std::string>& keys) const;

  // The mouse, in screen pels (y downwards). modifiers are held down meanwhile, as xdotool
  // names them joined by "+" ("ctrl", "shift", "ctrl+shift"); empty for none.
  void MovePointer(int x, int y) const;
  void Click(int x, int y) const;
  // Button 1 pressed at from, moved to to in steps equal moves (the last one at to), and
  // released there.
  void Drag(int fromX, int fromY, int toX, int toY, int steps = 2,
            const std::string& modifiers = "") const;
  // The wheel turned by notches at (x, y): positive away from the user (button 4),
  // negative towards the user (button 5).
  void Wheel(int x, int y, int notches, const std::string& modifiers = "") const;
  // The pointer moved to a point of the screen beside window (right of it, else left,
  // below or above); false when the window covers the screen or was not found.
  bool MovePointerOff(unsigned long window) const;

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// The program, started on a display in a directory, with XDG_CONFIG_HOME at configHome,
// or at a fresh empty folder of its own (removed with it) when that is empty, so that no
// settings file of another run reaches it.
class Program {
 public:
  Program(const XDisplay& display, const std::string& directory,
          const std::string& path = TRACELY_BINARY, const std::vector<std::string>& args = {},
          const std::string& configHome = {});
  ~Program();  // ends it when it still runs
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Its exit status once it has ended within limit; nothing while it still runs.
  std::optional<int> WaitForExit(std::chrono::milliseconds limit);

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string ownConfigHome_;  // made for it, removed with it
};

}  // namespace e2e
