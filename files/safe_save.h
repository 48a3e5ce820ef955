// Save as never writes into the file it replaces while the text is still being made:
// the whole new text is written elsewhere first, and the old file gives way to it only
// once it is complete. A write that fails, an abort, a crash or a kill leave the old
// file as it was, and no file of ours behind.
//
// How the new text takes the old one's place depends on the target:
//   - a file that we own, with one link, in a folder we may write: the new text is
//     written into a file without a name in that folder, which gets a hidden name
//     (".NAME.<pid>.<n>.new") only once it is whole, and is then renamed over the old
//     file, keeping its mode bits and group;
//   - a file whose folder we may not write, with more than one link, or owned by
//     someone else: the new text is written into a file without a name (beside the
//     target, or in the temporary folder) and then copied into the target itself, so
//     that its links, owner and inode stay;
//   - a pipe or a character device: written in place;
//   - a symbolic link: the file it points to, even one that does not exist yet.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

// Main thread, while the worker is idle: opens the stream that the writer fills for a
// save to target; App.SaveTargetName names the file that will get the text, and
// App.SaveFileName the hidden name that the new file takes just before its rename
// (empty when the text is copied or written in place). Also removes hidden new files
// that saves of processes no longer running left in that folder. Null, with nothing
// made, when target cannot be written (a folder, a missing folder, a file we may not
// write, a pipe without a reader) or no place for the new text can be had.
std::FILE* OpenSaveFile(const std::string& target);

// The file worker, when the writer has returned: closes App.DataFile and, when written
// and the text is whole, puts it in place (synced to the disk first); "Writing Data"
// when that fails, unless a stop was asked for on state, as Quit does. The target is
// left as it was by every failure before the new text is in place. With no save
// running it only closes the file.
void FinishSave(bool written, const std::atomic<std::uint32_t>& state);

// For tests: makes the new file beside the target a named one from the start, as on a
// file system that has no files without a name.
void UseNamedNewFiles(bool named);
