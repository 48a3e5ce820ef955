// The window of the input end-to-end test, on the X server the test started: a frame
// titled "Input Peer" whose client writes each input message it gets to the file
// "input.log" in the working directory, one line each:
//   char FLAGS VK CHARACTER     a WM_CHAR (hexadecimal flags without KC_SCANCODE)
//   wheel X Y NOTCHES FLAGS     a WM_MOUSEWHEEL
//   down X Y FLAGS / up X Y FLAGS   WM_BUTTON1DOWN and WM_BUTTON1UP
//   leave                       a WM_MOUSELEAVE
// It ends when its frame is closed.
#include <cstdio>

#include "platform/input.h"
#include "platform/messages.h"
#include "platform/params.h"
#include "platform/windows.h"

namespace {

std::FILE* gLog = nullptr;

void Log(const char* format, auto... values) {
  std::fprintf(gLog, format, values...);
  std::fputc('\n', gLog);
  std::fflush(gLog);
}

pm::MResult ClientProc(pm::Hwnd hwnd, pm::Msg msg, pm::MParam mp1, pm::MParam mp2) {
  const pm::PointL at = pm::PointerOf(mp1);
  switch (msg) {
    case pm::WM_CHAR: {
      const pm::KeyStroke key = pm::KeyStrokeOf(mp1, mp2);
      Log("char %x %x %x", key.flags & ~pm::KC_SCANCODE, key.virtualKey, key.character);
      return 1;
    }
    case pm::WM_MOUSEWHEEL:
      Log("wheel %d %d %d %x", at.x, at.y, pm::WheelNotchesOf(mp2), pm::WheelFlagsOf(mp2));
      return 1;
    case pm::WM_BUTTON1DOWN:
      Log("down %d %d %x", at.x, at.y, pm::MouseFlagsOf(mp2));
      return 1;
    case pm::WM_BUTTON1UP:
      Log("up %d %d %x", at.x, at.y, pm::MouseFlagsOf(mp2));
      return 1;
    case pm::WM_MOUSELEAVE:
      Log("leave");
      return 1;
    default:
      return pm::DefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

int main() {
  gLog = std::fopen("input.log", "w");
  if (gLog == nullptr) return 2;
  const pm::Hab hab = pm::Initialize(0);
  pm::CreateMsgQueue(hab, 0);
  if (!pm::RegisterClass(hab, "InputPeer", &ClientProc, 0, 0)) return 2;
  pm::Hwnd client;
  const pm::Hwnd frame = pm::CreateStdWindow(pm::HWND_DESKTOP, 0, pm::FCF_TITLEBAR, "InputPeer",
                                             "Input Peer", 0, 0, &client);
  if (!frame || !pm::SetWindowPos(frame, {}, 100, 200, 400, 300,
                                  pm::SWP_SIZE | pm::SWP_MOVE | pm::SWP_SHOW | pm::SWP_ACTIVATE)) {
    return 2;
  }
  pm::Qmsg m;
  while (pm::GetMsg(hab, &m, {}, 0, 0)) pm::DispatchMsg(hab, m);
  pm::DestroyWindow(frame);
  pm::Terminate(hab);
  std::fclose(gLog);
  return 0;
}
