// What the client shows of a running read (UM_READPROGRESS): the frame's title says how far
// it has come, and the rows read so far are drawn as they arrive, their whole range in
// view. The title is "Tracely" again once the read has ended. The view of the completed
// read, and the absence of one after an abort, stay as the file worker leaves them.
// Main thread only.
#pragma once

// One tick of the read: the title, and a view of the rows read so far when there are
// more of them than at the last tick.
void OnReadProgress();

// Whether the ticks change the title and the view at all (a picture written without a
// display draws only what it keeps). On at first.
void ShowReadProgress(bool shown);
