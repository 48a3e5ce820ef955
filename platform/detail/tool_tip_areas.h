// What the client widget asks of the tooltip areas (tool_tips.h).
#pragma once

#include <optional>

#include "platform/tool_tips.h"

namespace pm::detail {

// The area of client that holds at (client pels, y upwards), if any. Any thread.
std::optional<ToolTipArea> ToolTipAreaAt(Hwnd client, PointL at);

}  // namespace pm::detail
