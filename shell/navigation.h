// Moving about the data from the main thread: zooms, pans, Fit Y, Home and the history
// of views that Backspace goes back through. A zoom, a pan and Home install new limits
// at magnification 1 and scroll position 0, as the Axis dialog does; Fit Y changes only
// Min Y and Max Y. Every new view remembers the one it replaces. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/app_state.h"
#include "display/view_navigation.h"

// The client's size in pels, as WM_SIZE gives it.
void NoteClientSize(std::int32_t width, std::int32_t height);
std::int32_t NavClientWidth();
std::int32_t NavClientHeight();

// The view shown now: the limits in force and the scroll bar's position.
ViewState ViewNow();

// Shows new limits (magnification 1, scroll position 0), remembering the view left; with
// Auto fit Y on, Y is fitted to the new X range first.
void ShowView(const AxisLimits& limits);
// Remembers the view shown now, for a new view installed otherwise (the Axis dialog).
void RememberViewNow();
// Backspace: the view left last, with its limits, magnification and scroll position;
// false when none is remembered.
bool GoBack();
// Home, Options > Whole data: all the data, as after a read.
void ShowWholeData();
// F, Options > Fit Y: Min Y and Max Y to the plotted values within the visible X range,
// with a margin; false when no plotted value lies there. remember: the view left goes
// into the history (not for the fit that follows a scroll step).
bool FitY(bool remember = true);

// Zooms by notches of 1.25 (positive: in) around a pel of the client, or around the
// middle of the view for X.
void ZoomXAt(std::int32_t pelX, std::int32_t notches);
void ZoomYAt(std::int32_t pelY, std::int32_t notches);
void ZoomXAroundMiddle(std::int32_t notches);
// Pans by tenths of the width (positive: to larger X); to the start or end of the data.
void Pan(std::int32_t tenths);
void PanToDataStart();
void PanToDataEnd();
// A scroll step moved the view: fits Y when Auto fit Y is on.
void AfterScrollStep();

// Options > Auto fit Y, off at first.
void SetAutoFitY(bool on);
bool AutoFitY();

// A new data set: the views remembered no longer apply.
void ClearViewHistory();
std::size_t ViewHistorySize();

// Nothing remembered, Auto fit Y off, no client size (tests).
void ResetNavigation();
