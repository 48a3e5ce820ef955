#include "shell/help.h"

#include <span>

#include "platform/help.h"
#include "platform/messages.h"
#include "platform/resources.h"
#include "resources/ids.h"
#include "shell/app_state.h"
#include "shell/message.h"
#include "shell/report.h"

namespace {

pm::Hwnd hwndHelp;
bool helpEnabled = false;

// String-table texts of at most 19 characters.
bool LoadShortString(std::uint32_t id, std::span<char, 20> buffer) {
  if (pm::LoadString(App.habMain, id, buffer) != 0) return true;
  ShowMessage("Help Init", "Cannot Load resource string");
  return false;
}

}  // namespace

void InitHelp() {
  helpEnabled = false;
  hwndHelp = {};
  char title[20];
  char library[20];
  if (!LoadShortString(IDS_HELP_TITLE, title) || !LoadShortString(IDS_HELP_LIBRARY, library))
    return;
  pm::HelpInit init;
  init.helpTable = 0xFFFF0000u | HELP_TABLE;
  init.helpWindowTitle = title;
  init.helpLibraryName = library;
  hwndHelp = pm::CreateHelpInstance(App.habMain, &init);
  if (!hwndHelp || init.returnCode != 0) {
    ShowMessage("Help Init", "Cannot create help instance");
    return;
  }
  if (!pm::AssociateHelpInstance(hwndHelp, App.hwndFrame)) {
    ShowMessage("Help Init", "Cannot associate help instance");
    return;
  }
  helpEnabled = true;
}

void ShowHelpPanel(std::uint16_t panel) {
  if (!helpEnabled) return;
  if (pm::SendMsg(hwndHelp, pm::HM_DISPLAY_HELP, panel, pm::HM_RESOURCEID) != 0) {
    ShowMessage("Help Panel Display", "Cannot Send Message");
    QueryLastError();
  }
}

bool HelpEnabled() {
  return helpEnabled;
}

pm::Hwnd HelpInstance() {
  return hwndHelp;
}
