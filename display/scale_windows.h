// The two scale windows: XScale (id 0) along the bottom of the client and YScale
// (id 1) along its left edge, 20 pels thick, of class "ChildClass". They paint no
// background: only an axis with sixteen ticks (white) and the two end values of the
// view (green; with the grid shown, XScale also the grid's round values between them)
// over whatever the drawing thread drew beneath them, which each keeps a copy of
// (display/save_bitmaps.h) to take its marks away again (UM_HIDE) and to put them back
// over a new picture (UM_SHOW). Button 1 picks a scale up; the client drops it with
// UM_DROP, XScale to another row, YScale to another column.
//
// Everything here runs on the main thread, which owns the scale windows; the
// drawing thread reaches them by sending UM_SCALE, UM_HIDE and UM_SHOW and by
// posting UM_SIZE.
#pragma once

#include <array>
#include <cstdint>

#include "app/app_state.h"
#include "display/scale_record.h"
#include "platform/types.h"

inline constexpr std::uint16_t XSCALE_ID = 0;
inline constexpr std::uint16_t YSCALE_ID = 1;
inline constexpr std::int32_t kScaleThickness = 20;
inline constexpr int kScaleTicks = 16;
inline constexpr std::int32_t kTickLength = 3;

// The record of scale id (XSCALE_ID or YSCALE_ID; ids 2 and 3 hold empty records).
const ScaleRecord& ScaleRecordOf(std::uint16_t id);
// Scales created whose move pointer could be had; FindPickedScale looks at these.
std::int32_t CreatedScaleCount();

// Sets up the off-screen bitmaps, then registers "ChildClass".
bool RegisterScaleClass(pm::Hab hab);

// A scale window of parent at its lower-left corner, sized by ScaleGeometry, with its
// bitmap; null when the window cannot be made.
pm::Hwnd CreateScale(pm::Hwnd parent, std::uint16_t id);

// The size of scale id along the client rectangle: the client's width by 20 for
// XScale, 20 by the client's height for YScale.
pm::SizeL ScaleGeometry(std::uint16_t id, const pm::RectL& client);

// The first picked-up scale, or null.
pm::Hwnd FindPickedScale();

// The outline of a box of scale id's size with its lower-left corner at point, in
// green; the colour is restored afterwards. False when the box could not be drawn.
bool DrawPickupBox(pm::Hps hps, std::uint16_t id, pm::PointL point);

// An end value as "%g" writes it in the C locale, whatever the process locale is.
struct LabelText {
  char text[32];
};
LabelText FormatLabel(float value);

// The X scale's two end values: "%g" of each where the two texts differ, otherwise each
// with as many significant digits as it takes to tell them apart (the same number for
// both), written like "%g" writes them, without trailing zeros, in whichever of the plain
// and the exponent form gives the shorter texts. Ends that are the same value, or that
// are not finite, keep "%g".
struct XLabelTexts {
  LabelText min, max;
};
XLabelTexts FormatXLabels(double min, double max);
