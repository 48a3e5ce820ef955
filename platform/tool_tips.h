// Tooltips over parts of a frame's client window, for what the program draws there itself
// (the controls of a dialog have their own, dialogs.h): while the pointer rests in one of
// the window's areas, the area's text shows beside it, as the window system shows a
// control's tooltip.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace pm {

struct ToolTipArea {
  RectL rect;  // client pels, y upwards; right and top excluded
  std::string text;
};

// The areas of client, in place of those it had; none: no tooltip. A tooltip shown for an
// area that is gone goes with the pointer's next move. Any thread.
void SetToolTipAreas(Hwnd client, std::vector<ToolTipArea> areas);

}  // namespace pm
