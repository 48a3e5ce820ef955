#include "shell/services.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "app/app_state.h"
#include "app/report.h"
#include "display/view_scroll_bar.h"
#include "display/view_transform.h"
#include "platform/clipboard.h"
#include "platform/control.h"
#include "platform/windows.h"
#include "shell/commands.h"
#include "store/clipboard.h"
#include "store/plot_manager.h"

namespace {

void ReleaseObject(void* object) {
  pm::FreeMem(object);
}

// The block travels as the layer's private format, whose size comes with it, and its
// text rendering as plain text beside it.
class LayerClipboard final : public ClipboardPort {
 public:
  bool Open() override { return pm::OpenClipbrd(App.habMain); }
  void Close() override { pm::CloseClipbrd(App.habMain); }
  bool SetBlock(std::span<const std::byte> block, std::string_view text) override {
    return pm::SetClipbrdData(App.habMain, block.data(), static_cast<std::uint32_t>(block.size()),
                              text, pm::CF_TEXT, pm::CFI_POINTER);
  }
  ClipBytes QueryBlock() override {
    std::uint32_t size = 0;
    auto* copy = static_cast<std::byte*>(pm::QueryClipbrdData(App.habMain, pm::CF_TEXT, &size));
    return {{copy, &ReleaseObject}, size};
  }
};

LayerClipboard Clipboard;

}  // namespace

void BindClipboard() {
  SetClipboardPort(&Clipboard);
}

void CutCommand() {
  if (!ReadyToUseData()) return;
  CutColumns();
  RepaintClient();
}

void CopyCommand() {
  if (!ReadyToUseData()) return;
  CopyColumns();
}

void PasteCommand() {
  if (!ReadyToUseData()) return;
  PasteColumns();
  RescanRanges();
  RepaintClient();
  SetAxisLimits(App.pPlot->WholeView());
}
