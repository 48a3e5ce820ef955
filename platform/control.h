// Threads, event semaphores, sleeping, sound, memory objects and the current directory.
//
// Every wait here serves what is sent to the waiting thread's windows while it waits
// (messages.h), and on the main thread keeps Qt's events flowing, so a main thread waiting
// for a worker that sends to it never locks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/error_codes.h"
#include "platform/types.h"

namespace pm {

// A thread's entry function; arg is what CreateThread was given.
using ThreadEntry = void (*)(std::uintptr_t arg);

// DosCreateThread: starts entry(arg) on a new thread at once. The stack is at least
// stackBytes (the system's default when that is more); flags must be 0.
ApiRet CreateThread(Tid* tid, ThreadEntry entry, std::uintptr_t arg, std::uint32_t flags,
                    std::uint32_t stackBytes);
// DosWaitThread: waits until the thread has ended (at once when it already has).
ApiRet WaitThread(Tid tid);
// DosExit with EXIT_THREAD: ends the calling thread, unwinding its stack. On a thread not
// started by CreateThread it ends the process with result as its status.
[[noreturn]] void ExitThread(std::uint32_t result);

inline constexpr std::uint32_t PRTYS_THREAD = 2;
inline constexpr std::uint32_t PRTYC_REGULAR = 2;
// DosSetPriority: the regular class with any delta for a thread (0: the calling one);
// threads here all run at the regular priority, so nothing changes.
ApiRet SetPriority(std::uint32_t scope, std::uint32_t priorityClass, std::int32_t delta, Tid tid);

inline constexpr std::uint32_t SEM_INDEFINITE_WAIT = 0xFFFFFFFF;
inline constexpr std::uint32_t SEM_IMMEDIATE_RETURN = 0;
// DosCreateEventSem: an event semaphore, named ("\SEM32\..." in any case; names belong to
// this process) or not (empty name); posted or reset.
ApiRet CreateEventSem(std::string_view name, Hev* hev, std::uint32_t attributes, bool posted);
// DosCloseEventSem: ERROR_SEM_BUSY while a thread waits on it.
ApiRet CloseEventSem(Hev hev);
// DosResetEventSem: resets and answers the posts since the last reset (ERROR_ALREADY_RESET
// and 0 when there were none).
ApiRet ResetEventSem(Hev hev, std::uint32_t* postCount);
// DosPostEventSem: posts (ERROR_ALREADY_POSTED when it was; the post still counts).
ApiRet PostEventSem(Hev hev);
// DosWaitEventSem: 0 when posted within timeoutMs, ERROR_TIMEOUT otherwise.
ApiRet WaitEventSem(Hev hev, std::uint32_t timeoutMs);

// DosSleep: waits ms milliseconds.
ApiRet Sleep(std::uint32_t ms);
// DosBeep: sounds the display's bell (the frequency and duration are not kept).
ApiRet Beep(std::uint32_t hz, std::uint32_t ms);

// Memory flags; PAG_COMMIT is required (objects are always committed).
inline constexpr std::uint32_t PAG_READ = 0x0001;
inline constexpr std::uint32_t PAG_WRITE = 0x0002;
inline constexpr std::uint32_t PAG_EXECUTE = 0x0004;
inline constexpr std::uint32_t PAG_COMMIT = 0x0010;
inline constexpr std::uint32_t OBJ_TILE = 0x0040;
inline constexpr std::uint32_t OBJ_GIVEABLE = 0x0200;

// DosAllocSharedMem: a zero-filled object of size bytes rounded up to whole pages. No name
// is offered; the clipboard carries an object's bytes, so nothing is shared between
// processes.
ApiRet AllocSharedMem(void** object, std::string_view name, std::uint32_t size,
                      std::uint32_t flags);
// DosAllocMem: a zero-filled private object of size bytes rounded up to whole pages.
ApiRet AllocMem(void** object, std::uint32_t size, std::uint32_t flags);
// DosFreeMem: releases an object of AllocMem or AllocSharedMem.
ApiRet FreeMem(void* object);

// DosQueryCurrentDir: the process's current directory as an absolute path, with no final
// "/" (except for the root itself). Linux has no drives, so there is no DosQueryCurrentDisk.
ApiRet QueryCurrentDir(std::string* directory);

}  // namespace pm
