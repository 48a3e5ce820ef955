// The Services pull-down: Cut, Copy and Paste of columns through the clipboard (the
// exchange itself is store/clipboard.h), and the window system's clipboard bound to the
// exchange's port. Main thread.
#pragma once

// Binds the exchange's port to the window system's clipboard (start-up).
void BindClipboard();

// Each stops the running file operation first and does nothing when it cannot.
void CutCommand();  // and repaints, as the cut columns' traces are gone
void CopyCommand();
void PasteCommand();  // and sets the view to the rescanned ranges of all the columns
