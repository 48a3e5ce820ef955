// Connections, message queues and messages.
//
// Loop rules, one queue per thread:
// - A thread opens a connection (Initialize) before it uses windows or messages; a thread
//   that receives messages creates its queue. Windows belong to the thread that made them.
// - Posting never blocks. A send to a window of the calling thread is a plain call of its
//   procedure; a send to a window of another thread waits until that thread takes it and
//   answers with the procedure's result.
// - While any call of this layer blocks a thread (a get, a send, an event-semaphore wait,
//   a thread wait, a sleep), the thread keeps serving what is sent to its windows, so two
//   threads that wait for each other's sends never lock.
// - GetMsg and PeekMsg first serve waiting sends, then answer the oldest posted message
//   that passes the filter, then a WM_PAINT for a window with an update region; paint
//   messages are made only while no posted message passes the filter.
// - On the thread that runs Qt (the main thread) a get runs Qt's event processing until
//   the queue holds something: Qt's loop and ours are one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/types.h"

namespace pm {

// Message numbers of the window services.
inline constexpr Msg WM_NULL = 0x0000;
inline constexpr Msg WM_CREATE = 0x0001;   // mp1 creation data; answer nonzero to refuse
inline constexpr Msg WM_DESTROY = 0x0002;  // sent before a window goes
inline constexpr Msg WM_SIZE = 0x0007;     // mp1 old (cx, cy), mp2 new (cx, cy), 16 bits each
inline constexpr Msg WM_COMMAND = 0x0020;  // mp1 low: command id
inline constexpr Msg WM_HELP = 0x0022;
inline constexpr Msg WM_PAINT = 0x0023;
inline constexpr Msg WM_CLOSE = 0x0029;  // the default procedure posts WM_QUIT
inline constexpr Msg WM_QUIT = 0x002A;   // GetMsg answers false when it takes it
inline constexpr Msg WM_HSCROLL =
    0x0032;  // mp1 low: scroll bar id; mp2 low: position, high: command
inline constexpr Msg WM_INITMENU = 0x0033;  // mp1 low: pull-down id; mp2: the menu window
inline constexpr Msg WM_ERASEBACKGROUND = 0x004F;
inline constexpr Msg WM_MOUSEMOVE = 0x0070;  // mp1 low: x, high: y (signed, window pels)
inline constexpr Msg WM_BUTTON1DOWN = 0x0071;
inline constexpr Msg WM_BUTTON1UP = 0x0072;
inline constexpr Msg WM_BUTTON1DBLCLK = 0x0073;
inline constexpr Msg WM_BUTTON2DOWN = 0x0074;
inline constexpr Msg WM_BUTTON2UP = 0x0075;
inline constexpr Msg WM_BUTTON2DBLCLK = 0x0076;

// Error identities: the code in the low 16 bits, the severity in the high 16 bits.
using ErrorId = std::uint32_t;
inline constexpr std::uint16_t SEVERITY_WARNING = 4;
inline constexpr std::uint16_t SEVERITY_ERROR = 8;
constexpr ErrorId MakeErrorId(std::uint16_t severity, std::uint16_t code) {
  return (static_cast<ErrorId>(severity) << 16) | code;
}
constexpr std::uint16_t ErrorCode(ErrorId id) {
  return static_cast<std::uint16_t>(id & 0xFFFF);
}
constexpr std::uint16_t ErrorSeverity(ErrorId id) {
  return static_cast<std::uint16_t>(id >> 16);
}

// Error codes of connections, queues and windows (graphics.h has those of drawing).
inline constexpr std::uint16_t ERR_INVALID_HWND = 0x1001;
inline constexpr std::uint16_t ERR_INVALID_HMQ = 0x1002;
inline constexpr std::uint16_t ERR_INVALID_HAB = 0x1003;
inline constexpr std::uint16_t ERR_INVALID_PARAMETER = 0x1004;
inline constexpr std::uint16_t ERR_QUEUE_EXISTS = 0x1005;
inline constexpr std::uint16_t ERR_NO_QUEUE = 0x1006;
inline constexpr std::uint16_t ERR_QUEUE_FULL = 0x1007;
inline constexpr std::uint16_t ERR_CLASS_NOT_FOUND = 0x1008;
inline constexpr std::uint16_t ERR_CREATE_REFUSED = 0x1009;    // WM_CREATE answered nonzero
inline constexpr std::uint16_t ERR_NOT_OWNER = 0x100A;         // window of another thread
inline constexpr std::uint16_t ERR_NO_WINDOW_SYSTEM = 0x100B;  // frames need the Qt thread
inline constexpr std::uint16_t ERR_RESOURCE_NOT_FOUND = 0x100C;

// The last error of a connection together with its text.
struct ErrorInfo {
  ErrorId id = 0;
  std::string text;
};

// WinInitialize: opens the calling thread's connection (the same one when already open).
Hab Initialize(std::uint32_t options);
// WinTerminate: ends the calling thread's connection; its queue and windows go with it.
bool Terminate(Hab hab);
// WinGetLastError: the connection's last error identity, 0 for none; reading resets it.
ErrorId GetLastError(Hab hab);
// WinGetErrorInfo: the last error with its text; reading resets it (WinFreeErrorInfo has
// nothing left to free).
std::optional<ErrorInfo> GetErrorInfo(Hab hab);

// WinCreateMsgQueue: the calling thread's queue, room for size posted messages (0: 1024).
Hmq CreateMsgQueue(Hab hab, std::int32_t size);
// WinDestroyMsgQueue: the calling thread's queue goes, with its windows; sends still
// waiting for it are answered 0.
bool DestroyMsgQueue(Hmq hmq);
// WinCancelShutdown: no system shutdown ever places WM_QUIT in a queue here; answers true.
bool CancelShutdown(Hmq hmq, bool cancelAlways);

// WinPostMsg: queues a message for a window's thread; false when the queue is full.
bool PostMsg(Hwnd hwnd, Msg msg, MParam mp1, MParam mp2);
// WinPostQueueMsg: queues a message with no window.
bool PostQueueMsg(Hmq hmq, Msg msg, MParam mp1, MParam mp2);
// WinSendMsg: the window procedure's answer; 0 when the window does not exist or its
// thread's queue went before it answered.
MResult SendMsg(Hwnd hwnd, Msg msg, MParam mp1, MParam mp2);

inline constexpr std::uint32_t PM_NOREMOVE = 0x0000;
inline constexpr std::uint32_t PM_REMOVE = 0x0001;

// WinGetMsg: waits for the next message for filter (null: any window) numbered first to
// last (0, 0: any); false when it is WM_QUIT.
bool GetMsg(Hab hab, Qmsg* qmsg, Hwnd filter, Msg first, Msg last);
// WinPeekMsg: like GetMsg without waiting; true when a message was there, removed with
// PM_REMOVE, left queued with PM_NOREMOVE (paint messages stay until validated).
bool PeekMsg(Hab hab, Qmsg* qmsg, Hwnd filter, Msg first, Msg last, std::uint32_t options);
// WinDispatchMsg: calls the procedure of the message's window; 0 for a message with no
// window or for a window of another thread.
MResult DispatchMsg(Hab hab, const Qmsg& qmsg);
// WinPeekMsg with PM_NOREMOVE when only the number counts: the number of the oldest posted
// message of the calling thread's queue, 0 when none; one atomic load.
Msg QueryQueueHead(Hab hab);

}  // namespace pm
