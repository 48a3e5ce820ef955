// The grid of Options > Grid: dotted lines at round values of X and Y (1, 2 or 5 times a
// power of ten: the smallest such step that puts 50 pels or more between lines, so 50 to
// under 125), drawn with the background under the traces in a colour no trace uses, and
// the X scale's labels at the same values.
//
// The lines fall on the pels the view transform gives data at their values. A line along
// Y is dotted on the client's even rows; a line along X on every other pel column counted
// from the view at scroll position 0, so that its dots move with the picture. A scroll
// strip or a partial repaint thus continues the lines drawn before it without a seam.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/colors.h"
#include "platform/types.h"

class PresentationSpace;

// Whether the grid is drawn: set on the main thread, read by the drawing thread and the
// scale windows. Off at first.
void SetGridShown(bool shown);
bool GridShown();

inline constexpr std::int32_t kGridColor = pm::CLR_DARKCYAN;  // dim, and no trace's colour
inline constexpr double kGridMinSpacing = 50.0;               // pels between lines at least
inline constexpr std::int32_t kGridDotPeriod = 2;             // one pel lit, one dark

// A round step: mantissa (1, 2 or 5) times ten to the exponent.
struct RoundStep {
  std::int32_t mantissa = 1;
  std::int32_t exponent = 0;
  double Size() const;
  friend bool operator==(const RoundStep&, const RoundStep&) = default;
};

// The smallest round step that is at least kGridMinSpacing pels long at pelsPerUnit pels
// per data unit (its sign does not matter); nothing when pelsPerUnit is zero or not
// finite, or the step would leave the doubles' range.
std::optional<RoundStep> GridStep(double pelsPerUnit);

// The k-th multiple of step as the double nearest to the decimal number it names (so that
// 3 times 0.1 is 0.3, not 0.30000000000000004).
double RoundValue(std::int64_t k, RoundStep step);

// The multiples of step from first to last that cover low to high (in either order), one
// more on each side; nothing when they would be more than maxCount, or too large for a
// double to tell apart.
struct Multiples {
  std::int64_t first = 0, last = 0;
};
std::optional<Multiples> MultiplesCovering(double low, double high, RoundStep step,
                                           std::int64_t maxCount);

// The text of a round value: "%g" when that writes it exactly, otherwise with as many
// significant digits as it takes (1700000000.002, not 1.7e+09).
std::string RoundValueText(std::int64_t k, RoundStep step);

// The grid of the drawing thread's view in force inside rect, dot by dot, in kGridColor
// through FillRect, so that the current colour stays. Nothing when the view has no usable
// factor on an axis (that axis's lines are left out).
void DrawGrid(PresentationSpace& ps, const pm::RectL& rect);

// The round-value labels of an X scale width pels long that shows minX to maxX, between
// the end labels: only those whose text, centred on its line, keeps a gap of kLabelGap
// pels from the ends' labels (which take the pels up to freeLeft and from freeRight on)
// and from the label before it. textWidth measures a text in pels.
inline constexpr std::int32_t kLabelGap = 6;
struct RoundLabel {
  std::int32_t left = 0;  // where the text starts, in the scale's pels
  std::string text;
  friend bool operator==(const RoundLabel&, const RoundLabel&) = default;
};
std::vector<RoundLabel> LayOutRoundLabels(
    double minX, double maxX, std::int32_t width, std::int32_t freeLeft, std::int32_t freeRight,
    const std::function<std::int32_t(std::string_view)>& textWidth);
