// The client window of class "ParentClass", the program's main window. It never draws:
// sizes, paint requests and scroll positions go to the drawing thread; it carries the
// menu's commands (shell/commands.h), creates the scales and the first view once the
// drawing thread runs (UM_READY), and completes the drag of a scale with mouse button 1.
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/types.h"

inline constexpr std::uint16_t kNoScalePicked = 0xFFFF;

// What the client keeps between messages, as a fresh start has it: no scale picked up,
// Quit not run.
void ResetMainWindow();

// The scale picked up with button 1, or kNoScalePicked.
std::uint16_t PickedScale();

// Quit has run: commands are ignored from now on. workersEnded: Quit saw both other
// threads end.
void MarkQuitRun(bool workersEnded);
bool QuitHasRun();
bool WorkersEnded();

// The frame's place and size once the drawing thread runs, in a first run: the screen's
// lower-left corner (later runs: shell/kept_settings.h).
inline constexpr std::int32_t kFrameWidth = 400;
inline constexpr std::int32_t kFrameHeight = 400;

// The window procedure of "ParentClass". UM_READY, UM_PICKUP and UM_FILEDONE, which reach
// the main thread without a window, are handed to it by the main loop. Files dropped on
// the frame (WM_DROPFILES) are read as shell/read_queue.h says.
pm::MResult ClientWindowProc(pm::Hwnd hwnd, pm::Msg msg, pm::MParam mp1, pm::MParam mp2);
