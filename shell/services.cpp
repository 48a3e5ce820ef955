#include "shell/services.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/app_state.h"
#include "app/report.h"
#include "display/view_scroll_bar.h"
#include "display/view_transform.h"
#include "platform/clipboard.h"
#include "platform/control.h"
#include "platform/windows.h"
#include "shell/commands.h"
#include "shell/navigation.h"
#include "store/clipboard.h"
#include "store/plot_manager.h"

namespace {

void ReleaseObject(void* object) {
  pm::FreeMem(object);
}

std::uint32_t LayerFormat(ClipFormat format) {
  return format == ClipFormat::DoubleX ? pm::CF_CLIPBLOCK_X64 : pm::CF_TEXT;
}

// Each block travels as one of the layer's private formats, whose size comes with it,
// and their text rendering as plain text beside them. The Floats block goes first: a
// clipboard that takes it but not the other still serves every running copy.
class LayerClipboard final : public ClipboardPort {
 public:
  bool Open() override { return pm::OpenClipbrd(App.habMain); }
  void Close() override { pm::CloseClipbrd(App.habMain); }
  bool SetBlocks(std::span<const std::byte> block, std::span<const std::byte> wideBlock,
                 std::string_view text) override {
    return Set(block, text, ClipFormat::Floats) && Set(wideBlock, text, ClipFormat::DoubleX);
  }
  ClipBytes QueryBlock(ClipFormat format) override {
    std::uint32_t size = 0;
    auto* copy =
        static_cast<std::byte*>(pm::QueryClipbrdData(App.habMain, LayerFormat(format), &size));
    return {{copy, &ReleaseObject}, size};
  }
  // The names travel as a further block, beside the others set in this open and their
  // text.
  bool SetNames(std::string_view names) override {
    return pm::SetClipbrdData(App.habMain, names.data(), static_cast<std::uint32_t>(names.size()),
                              "", pm::CF_CLIPNAMES, pm::CFI_POINTER);
  }
  std::optional<std::string> QueryNames() override {
    std::uint32_t size = 0;
    void* copy = pm::QueryClipbrdData(App.habMain, pm::CF_CLIPNAMES, &size);
    if (copy == nullptr) return std::nullopt;
    std::string names(static_cast<const char*>(copy), size);
    pm::FreeMem(copy);
    return names;
  }

 private:
  static bool Set(std::span<const std::byte> block, std::string_view text, ClipFormat format) {
    return pm::SetClipbrdData(App.habMain, block.data(), static_cast<std::uint32_t>(block.size()),
                              text, LayerFormat(format), pm::CFI_POINTER);
  }
};

LayerClipboard Clipboard;

}  // namespace

void BindClipboard() {
  SetClipboardPort(&Clipboard);
}

void CutCommand() {
  if (!ReadyToUseData()) return;
  ClearViewHistory();
  CutColumns();
  RepaintClient();
}

void CopyCommand() {
  if (!ReadyToUseData()) return;
  CopyColumns();
}

void PasteCommand() {
  if (!ReadyToUseData()) return;
  ClearViewHistory();
  PasteColumns();
  RescanRanges();
  RepaintClient();
  SetAxisLimits(App.pPlot->WholeView());
}
