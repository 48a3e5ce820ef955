/*
 * Brings up help in steps that build on one another: texts from the string table, the instance,
 * then its tie to the frame. The handle is published after the last step, so HelpEnabled can judge
 * by the handle alone.
 */
#include "shell/help.h"

#include <span>

#include "app/app_state.h"
#include "app/message.h"
#include "app/report.h"
#include "platform/help.h"
#include "platform/messages.h"
#include "platform/resources.h"
#include "resources/ids.h"

namespace {

// String-table texts of at most 19 characters.
bool LoadShortString(std::uint32_t id, std::span<char, 20> buffer) {
  if (pm::LoadString(App.habMain, id, buffer) != 0) return true;
  ShowMessage("Help Init", "Cannot Load resource string");
  return false;
}

}  // namespace

void InitHelp() {
  // Cleared first, so that a return from any failed step leaves help off.
  SetHelpInstance({});
  char title[20];
  char library[20];
  if (!LoadShortString(IDS_HELP_TITLE, title) || !LoadShortString(IDS_HELP_LIBRARY, library))
    return;
  pm::HelpInit init;
  init.helpTable = 0xFFFF0000u | HELP_TABLE;
  init.helpWindowTitle = title;
  init.helpLibraryName = library;
  const pm::Hwnd hwndHelp = pm::CreateHelpInstance(App.habMain, &init);
  // A handle alone is not enough: creation also reports through returnCode, and both must be good.
  if (!hwndHelp || init.returnCode != 0) {
    ShowMessage("Help Init", "Cannot create help instance");
    return;
  }
  if (!pm::AssociateHelpInstance(hwndHelp, App.hwndFrame)) {
    ShowMessage("Help Init", "Cannot associate help instance");
    return;
  }
  SetHelpInstance(hwndHelp);
}

bool HelpEnabled() {
  return static_cast<bool>(HelpInstance());
}
