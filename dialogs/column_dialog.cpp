#include "dialogs/column_dialog.h"

#include "app/app_state.h"
#include "dialogs/dialog_items.h"
#include "platform/dialogs.h"
#include "platform/windows.h"
#include "resources/ids.h"
#include "store/plot_manager.h"

int ColumnDialog(pm::Hwnd owner, std::uint32_t id) {
  const pm::Hwnd dialog = pm::LoadDlg(pm::HWND_DESKTOP, owner, nullptr, id, nullptr);
  if (!dialog) return 0;
  auto& flags = App.pPlot->ColumnFlags;
  flags[0].store(0, std::memory_order_relaxed);  // X is never drawn against itself
  for (int k = 1; k < kPlotColumns; ++k) {
    const auto box = static_cast<std::uint16_t>(DID_COLUMN_BASE + k);
    SetCheckState(dialog, box, flags[k].load(std::memory_order_relaxed) != 0 ? 1 : 0);
  }
  RunDialog(dialog);
  for (int k = 1; k < kPlotColumns; ++k)
    flags[k].store(CheckState(dialog, static_cast<std::uint16_t>(DID_COLUMN_BASE + k)),
                   std::memory_order_relaxed);
  pm::DestroyWindow(dialog);
  return 1;
}
