// Files read one after another, as the command line and a drop of files give them. A file
// that opens is read as Files > Open reads one: it becomes the remembered file and folder
// (Files > Read reads it again) and its columns replace the loaded ones, after stopping
// whatever runs. A file that is imported keeps the loaded data, adds its columns after it,
// and waits for the worker to be idle: it never stops a running operation. Each file after
// the first waits for the read before it to end (UM_FILEDONE). Main thread only.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "shell/command_line.h"

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using OpenedFile = std::unique_ptr<std::FILE, FileCloser>;

struct QueuedFile {
  std::string path;
  OpenedFile file;                         // opened for reading already
  bool opens = false;                      // read as Files > Open reads a file, else imported
  std::optional<BinaryReadParams> binary;  // a binary read with these, else a text read
  bool clears = true;  // an opened binary file replaces the loaded data (not "append")
};

// The files after those already waiting.
void QueueFiles(std::vector<QueuedFile> files);
// Starts the next file when it can start: a file that opens at once, one that is imported
// once the worker is idle. Nothing after Quit.
void ReadQueuedFiles();
// The files still waiting, closed unread: a command has taken over the file worker.
void ForgetQueuedFiles();
std::size_t QueuedFileCount();

// The files of the command line, opened in its order: the first opens (as binary when
// --binary says so, its data replacing the loaded data unless appended), the others are
// imported. False, having said which on stderr, when one does not open.
bool OpenCommandLineFiles(const CommandLine& line, std::vector<QueuedFile>& files);
