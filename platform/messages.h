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

#include "platform/error_codes.h"
#include "platform/message_numbers.h"
#include "platform/types.h"

namespace pm {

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
