// The areas, kept by window under a lock: the drawing thread sets them as it draws, the
// main thread reads them when Qt asks its client widget for a tooltip.
#include "platform/tool_tips.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/detail/tool_tip_areas.h"

namespace pm {

namespace {

struct Areas {
  std::mutex mutex;
  std::vector<std::pair<Hwnd, std::vector<ToolTipArea>>> byWindow;  // guarded by mutex
};

Areas& AllAreas() {
  static auto& areas = *new Areas();
  return areas;
}

}  // namespace

void SetToolTipAreas(Hwnd client, std::vector<ToolTipArea> areas) {
  Areas& all = AllAreas();
  const std::lock_guard lock(all.mutex);
  auto found = std::ranges::find(all.byWindow, client, [](const auto& each) { return each.first; });
  if (found != all.byWindow.end()) {
    if (areas.empty())
      all.byWindow.erase(found);
    else
      found->second = std::move(areas);
  } else if (!areas.empty()) {
    all.byWindow.emplace_back(client, std::move(areas));
  }
}

namespace detail {

std::optional<ToolTipArea> ToolTipAreaAt(Hwnd client, PointL at) {
  Areas& all = AllAreas();
  const std::lock_guard lock(all.mutex);
  const auto found =
      std::ranges::find(all.byWindow, client, [](const auto& each) { return each.first; });
  if (found == all.byWindow.end()) return std::nullopt;
  for (const ToolTipArea& area : found->second)
    if (at.x >= area.rect.xLeft && at.x < area.rect.xRight && at.y >= area.rect.yBottom &&
        at.y < area.rect.yTop)
      return area;
  return std::nullopt;
}

}  // namespace detail

}  // namespace pm
