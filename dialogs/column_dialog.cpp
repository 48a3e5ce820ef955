#include "dialogs/column_dialog.h"

#include <string>

#include "app/app_state.h"
#include "app/fit_text.h"
#include "dialogs/dialog_items.h"
#include "platform/dialogs.h"
#include "platform/windows.h"
#include "resources/ids.h"
#include "store/plot_manager.h"

namespace {

// A name as a control's text: "~" would mark a mnemonic, "~~" shows it.
std::string WithoutMnemonic(const std::string& text) {
  std::string shown;
  for (const char c : text) {
    shown += c;
    if (c == '~') shown += c;
  }
  return shown;
}

// Check box k names its column by its name where it has one, cut to the box's room with
// the whole name in the box's tooltip; by the template's number where it has none.
void NameBox(pm::Hwnd dialog, int k) {
  const std::string name = App.pPlot->names.Name(k);
  if (name.empty()) return;
  const pm::Hwnd box = pm::WindowFromId(dialog, static_cast<std::uint16_t>(DID_COLUMN_BASE + k));
  if (!box) return;
  const std::string shown = FitText(name, pm::QueryItemTextRoom(box), [box](std::string_view text) {
    return pm::QueryItemTextWidth(box, text);
  });
  pm::SetWindowText(box, WithoutMnemonic(shown));
  if (shown != name) pm::SetItemToolTip(box, name);
}

}  // namespace

int ColumnDialog(pm::Hwnd owner, std::uint32_t id) {
  const pm::Hwnd dialog = pm::LoadDlg(pm::HWND_DESKTOP, owner, nullptr, id, nullptr);
  if (!dialog) return 0;
  auto& flags = App.pPlot->ColumnFlags;
  flags[0].store(0, std::memory_order_relaxed);  // X is never drawn against itself
  for (int k = 1; k < kPlotColumns; ++k) {
    const auto box = static_cast<std::uint16_t>(DID_COLUMN_BASE + k);
    SetCheckState(dialog, box, flags[k].load(std::memory_order_relaxed) != 0 ? 1 : 0);
    NameBox(dialog, k);
  }
  RunDialog(dialog);
  for (int k = 1; k < kPlotColumns; ++k)
    flags[k].store(CheckState(dialog, static_cast<std::uint16_t>(DID_COLUMN_BASE + k)),
                   std::memory_order_relaxed);
  pm::DestroyWindow(dialog);
  return 1;
}
