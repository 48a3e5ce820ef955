// The threads that parse the pieces of a text read for the file worker: one fewer than
// the cores this process may run on, made at the first task, and run below the priority
// of the program's own threads so that the window and the drawing keep their pace. A
// task never touches the store, a window or App.
#pragma once

#include <functional>
#include <vector>

// How many threads the pool has (or will have): 0 on one core.
int ReadPoolThreads();

// Runs task on a pool thread, or at once on the caller's when the pool has none.
void RunOnReadPool(std::function<void()> task);
// Runs the tasks, in their order, on pool threads (a wake of one for all of them), or at
// once on the caller's when the pool has none.
void RunOnReadPool(std::vector<std::function<void()>> tasks);
