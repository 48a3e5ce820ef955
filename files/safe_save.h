// Save as never writes into the file it replaces: it writes a new file beside it, and the
// file worker puts that in the old one's place with one rename once it is whole and
// closed. A write that fails, an abort and a crash leave the old file as it was.
#pragma once

#include <cstdio>
#include <string>

// Main thread, while the worker is idle: a new, empty file in the directory of target
// (of the file it names, when target is a symbolic link), with the mode the old file has
// or a new one would get, opened for writing; App.SaveFileName and App.SaveTargetName
// name the two. Null, with nothing made, when the new file cannot be made or target is
// there but is not a regular file that may be written.
std::FILE* OpenSaveFile(const std::string& target);

// The file worker, when the writer has returned: closes App.DataFile (after syncing a
// save to the disk) and, when written and the close went well, renames the new file to
// its target; "Writing Data" when the close or the rename fails. A new file that is not
// put in place is removed. With no save running it only closes the file.
void FinishSave(bool written);
