// The client window's commands: WM_COMMAND, whose low half of mp1 is the command. Each
// command is one case of DoCommand and one function; a command that starts a file
// operation or changes the data stops the running one first and does nothing more when
// the worker could not be stopped. Once Quit has run, every command is ignored.
#pragma once

#include "platform/types.h"

// Runs the command of a WM_COMMAND: 0 for one of the program's commands, the default
// window procedure's answer for any other.
pm::MResult DoCommand(pm::Hwnd hwnd, pm::MParam mp1, pm::MParam mp2);

// The check that every such command makes first: there is a plot model, and the running
// file operation was stopped, so that DataFile, the file parameters and the data are the
// main thread's to use. The files still waiting to be read (shell/read_queue.h) are
// forgotten: the user's command comes first.
bool ReadyToUseData();
