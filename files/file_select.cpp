/*
 * Lets the user pick a data file and opens it into App.DataFile. OpenDataFile loads the title and
 * calls SelectFile, which starts the dialog from InitialFileSpec and, after OK, passes the path to
 * RememberChoice. The directory and pattern strings carry that choice to the next dialog and have
 * no lock.
 */
#include "files/file_select.h"

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "app/app_state.h"
#include "app/message.h"
#include "app/report.h"
#include "files/data_file.h"
#include "files/safe_save.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/resources.h"
#include "resources/ids.h"

namespace {

constexpr std::size_t kExtensionChars = 6;  // the dot and five more

std::string directory;  // empty until the first use
std::string pattern = "*.DAT";

std::string WorkingDirectory() {
  // With a null buffer getcwd allocates the result itself, so it is released with free; on failure
  // the root stands in.
  std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
  std::string dir = cwd ? cwd.get() : "/";
  if (dir.back() != '/') dir += '/';
  return dir;
}

}  // namespace

std::string InitialFileSpec() {
  if (directory.empty()) directory = WorkingDirectory();
  return directory + pattern;
}

void RememberChoice(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // A path without a slash leaves the remembered directory as it was.
  if (slash != std::string::npos) directory.assign(path, 0, slash + 1);
  // The extension is that of the file's own name: a dot in a folder's name is not one.
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  pattern.assign(1, '*');
  // "/d/a.geojson" gives "*.geojs"; "/run.1/log" gives "*", since its last dot (5) lies before the
  // name (7).
  if (dot != std::string::npos && dot >= nameStart) pattern.append(path, dot, kExtensionChars);
}

const std::string& RememberedDirectory() {
  // The reference is to the live string, so a later choice shows through it.
  return directory;
}

const std::string& RememberedPattern() {
  return pattern;
}

void ForgetChoices() {
  // Empty makes the next InitialFileSpec ask for the working directory again.
  directory.clear();
  pattern = "*.DAT";
}

void RestoreChoices(const std::string& keptDirectory, const std::string& keptPattern) {
  if (!keptDirectory.empty()) directory = keptDirectory;
  if (!keptPattern.empty()) pattern = keptPattern;
}

pm::MResult FileDlgProc(pm::Hwnd dialog, pm::Msg msg, pm::MParam mp1, pm::MParam mp2) {
  if (msg == pm::WM_HELP) {
    ShowHelpPanel(PANEL_FILE_DIALOG);
    return 0;
  }
  return pm::DefFileDlgProc(dialog, msg, mp1, mp2);
}

int SelectFile(const std::string& title, std::string& name) {
  pm::FileDialog dialog;
  dialog.flags = pm::FDS_CENTER | pm::FDS_HELPBUTTON | pm::FDS_OPEN_DIALOG;
  dialog.title = title;
  dialog.okButton = "OK";
  dialog.proc = &FileDlgProc;
  dialog.fullFile = InitialFileSpec();
  dialog.typeFilters = {"CSV files (*.csv)"};
  if (!pm::FileDlg(pm::HWND_DESKTOP, App.hwndFrame, &dialog)) {
    pm::GetLastError(App.habMain);
    ShowMessage("Open File", "Cannot open file dialog");
    return 0;
  }
  // Leaving here keeps name and the remembered choice untouched.
  if (dialog.result != pm::DID_OK) return 0;
  name = dialog.fullFile;
  RememberChoice(name);
  return 1;
}

int OpenDataFile(std::uint32_t titleId, std::string& name, const char* mode) {
  char title[256] = "";
  pm::LoadString(App.habMain, titleId, title);
  if (!SelectFile(title, name)) return 0;
  // Only the first character of mode counts, so "wb" also saves.
  App.DataFile = mode[0] == 'w' ? OpenSaveFile(name) : OpenForReading(name);
  if (!App.DataFile) {
    ShowMessage("FileOpen", "File cannot be opened");
    return 0;
  }
  return 1;
}
