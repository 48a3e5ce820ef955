// Files > Follow on the main thread: the check item, the commands that end or pause a
// follow, and the client's answers to the file worker's follow messages. A follow keeps
// the view the user chose (display/follow_view.h). Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "app/client_messages.h"

// Files > Follow is on: reads that end go on following their file. Sets the check mark
// (start-up sets it for --follow).
void SetFollowing(bool on);
bool Following();

// The menu item: on, the file read last is read again, as Read reads it, and followed;
// off, the follow ends and the data stays.
void FollowCommand();

// Cut, Paste, Import, Binary and what else replaces the data's columns: the follow ends
// and the check mark goes.
void EndFollowing();
// After a command that stopped the worker for a while (Save as once written, Copy, a
// dialog given up): a paused follow goes on.
void ResumeFollowing();

// UM_FOLLOWAPPEND: rows arrived; the view grows, moves along or stays, and the new rows
// are drawn.
void OnFollowAppend(std::unique_ptr<FollowGrowth> growth);
// UM_FOLLOWEND: the followed file ended by itself; reread is the read that takes a
// replaced file in again, or 0.
void OnFollowEnd(std::uint32_t reread);
