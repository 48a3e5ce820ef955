// The display's module state as tests set it up and put it back between cases. The
// program never calls these.
#pragma once

#include <cstdint>

#include "display/scale_record.h"
#include "display/view_transform.h"
#include "platform/types.h"

struct DisplayTestState {
  ScrollWords scroll;  // the scroll bar's three words
  bool legendShown = false;
};

// The state of a fresh program, with the scroll bar's words and the legend as given: the
// transform, the scale table, the scale count, pointers, parent and limits.
void ResetDisplayState(const DisplayTestState& state = {});

// The record and the parent of the scales, for the cases that break them on purpose.
ScaleRecord& ScaleRecordForTest(std::uint16_t id);
pm::Hwnd& ScaleParentForTest();
