// Choosing a data file in the file dialog and opening it for the file worker. The dialog
// opens where the last choice was made and offers files of the extension chosen last;
// both are remembered for the run. Main thread only, while the worker is idle.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

// Shows the file dialog titled with string titleId and opens the chosen file into
// App.DataFile: mode "w" as a new file that replaces it once the save is whole
// (files/safe_save.h), any other mode for reading (files/data_file.h), bytes unchanged.
// name receives the chosen path.
// 1 when a file was chosen and opened; 0 when the dialog was cancelled or failed, or the
// file cannot be opened ("FileOpen" / "File cannot be opened", name keeps the path).
int OpenDataFile(std::uint32_t titleId, std::string& name, const char* mode);

// Runs the file dialog under title on the remembered directory and pattern. 1 when the
// user chose a file, whose whole path is then in name and whose directory and extension
// are remembered; 0 for Cancel, and for a dialog that cannot be shown ("Open File" /
// "Cannot open file dialog").
int SelectFile(const std::string& title, std::string& name);

// The file dialog's procedure: its Help button shows the file dialog's help panel.
pm::MResult FileDlgProc(pm::Hwnd dialog, pm::Msg msg, pm::MParam mp1, pm::MParam mp2);

// Where the next dialog opens: the remembered directory, ending with "/" (the current
// working directory until a file is chosen), and the pattern ("*.DAT" at first, then "*"
// and at most six characters of the chosen name from its last "."; "*" for a name without
// one). The first call of the run takes the working directory.
std::string InitialFileSpec();
// What a confirmed choice of path leaves remembered.
void RememberChoice(const std::string& path);
const std::string& RememberedDirectory();
const std::string& RememberedPattern();
// Back to the start of the run.
void ForgetChoices();
// The directory (ending with "/") and pattern that an earlier run left, in force from the
// start of this one; an empty one leaves the first run's.
void RestoreChoices(const std::string& keptDirectory, const std::string& keptPattern);
