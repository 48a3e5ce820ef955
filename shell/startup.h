// Start-up, the main message loop and close-down.
//
// Start-up runs in a fixed order that the other threads rely on: the client window, its
// presentation space and the plot model exist before the drawing thread starts, and the
// drawing thread's UM_READY is handled only in the main loop, after the scale class is
// registered. Each failing step is reported and start-up goes on, except that a thread
// that cannot start ends the process with status 1.
#pragma once

#include "platform/types.h"

// ShowMessage's and ReportError's boxes as the layer's message boxes, owned by the client
// and by the frame. A box that cannot be shown is written to stderr instead.
void BindReporting();

struct KeptSettings;

// The program's resources to the layer, the windows, the plot model, both threads and the
// rest of App, ready for the main loop. The choices kept from an earlier run come into
// force before the threads start (shell/kept_settings.h); without them the program starts
// as a first run does.
void StartUp();
void StartUp(const KeptSettings& kept);

// Takes and dispatches the main thread's messages until WM_QUIT.
void RunMainLoop();
// Dispatches one of them: UM_READY and UM_PICKUP, queued without a window, to the client.
void DispatchMainMessage(const pm::Qmsg& m);

// Takes the windows, the queue and the connection down. Only once the other threads
// have ended: the drawing thread may still draw into the frame.
void CloseDown();

// The whole program: start-up with the choices of the user's settings file, the loop, the
// choices written back while the frame still exists, and the end of the process. When the
// loop ended
// with the other threads still running (the window closed by the window manager while a
// file loads), the process ends at once with status 0, straight after the loop and
// without any destructor racing them. Otherwise close-down runs. The status is 0, or 1
// when start-up could not make the window.
int RunTracely();

struct CommandLine;

// The program as its arguments ask: --help and --version print on stdout and answer 0; a
// refused argument or a FILE that cannot be opened gets one line on stderr and answers 2,
// before any window exists. Otherwise the files wait until the first view is shown and
// the program runs as RunTracely() does, --binary's choices in place of the kept ones.
int RunTracely(const CommandLine& line);
