/*
 * Holds opened files first in, first out and passes them to the file worker through App.DataFile
 * and the file state. ReadQueuedFiles starts at most one file a call, so it has to be called again
 * after each read. Clearing the queue closes the files still in it.
 */
#include "shell/read_queue.h"

#include <cstdio>
#include <deque>
#include <filesystem>

#include "files/data_file.h"
#include "files/file_select.h"
#include "files/file_thread.h"
#include "shell/follow_command.h"
#include "shell/main_window.h"
#include "shell/navigation.h"
#include "store/plot_manager.h"

namespace {

std::deque<QueuedFile> waiting;

// Where the file dialog would have put it: the whole path.
std::string WholePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path whole = std::filesystem::absolute(path, error);
  return error ? path : whole.lexically_normal().string();
}

void Start(QueuedFile& next) {
  // The entry gives up its handle here, so popping it later does not close the file being read.
  App.DataFile = next.file.release();
  ClearViewHistory();
  if (next.opens) {
    App.DataFileName = WholePath(next.path);
    RememberChoice(App.DataFileName);
    // A text file keeps the default true, so only an appended binary file spares the loaded
    // columns.
    if (next.clears) App.pPlot->ClearBuff();
  }
  if (next.binary) {
    App.BinaryReadParams = *next.binary;
    SetFileState(FS_READBINARY);
  } else {
    SetFileState(FS_READTEXT);
  }
}

}  // namespace

void QueueFiles(std::vector<QueuedFile> files) {
  for (QueuedFile& f : files) waiting.push_back(std::move(f));
}

void ReadQueuedFiles() {
  if (waiting.empty() || QuitHasRun() || !App.pPlot) return;
  QueuedFile& next = waiting.front();
  if (next.opens) {
    if (!AbortFileOp()) {
      ForgetQueuedFiles();  // the worker still holds the old file
      return;
    }
  } else if (App.FileState.load(std::memory_order_acquire) == FS_FOLLOW) {
    EndFollowing();  // an import ends following, as Files > Import does
    // If the worker is not idle yet, the file stays at the front for a later call.
    if (App.FileState.load(std::memory_order_acquire) != FS_IDLE) return;
  } else if (App.FileState.load(std::memory_order_acquire) != FS_IDLE) {
    return;  // its turn comes with the end of the running operation
  }
  // next refers to the front entry, so the pop has to come after Start.
  Start(next);
  waiting.pop_front();
}

void ForgetQueuedFiles() {
  waiting.clear();
}

std::size_t QueuedFileCount() {
  return waiting.size();
}

bool OpenCommandLineFiles(const CommandLine& line, std::vector<QueuedFile>& files) {
  for (const std::string& path : line.files) {
    OpenedFile file(OpenForReading(path));
    if (!file) {
      std::fprintf(stderr, "tracely: %s: File cannot be opened\n", path.c_str());
      return false;
    }
    QueuedFile queued;
    queued.path = path;
    queued.file = std::move(file);
    // With an empty vector passed in, the files a, b, c give one that opens, a, and two imports.
    queued.opens = files.empty();
    if (line.binary) {
      queued.binary = BinaryReadParams{line.binary->columnCount, line.binary->incrementCol1 ? 1 : 0,
                                       line.binary->elementType};
      queued.clears = !line.binary->appendToExisting;
    }
    files.push_back(std::move(queued));
  }
  return true;
}
