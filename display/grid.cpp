#include "display/grid.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>

#include "display/trace_drawing.h"
#include "display/view_transform.h"

namespace {

std::atomic<bool> Shown{false};

// Integers a double holds exactly, and so tells apart.
constexpr double kExactIntegers = 9007199254740992.0;  // 2^53

// Ten to the n, exact where a double holds it exactly (up to 10^22).
double PowerOfTen(std::int32_t n) {
  static constexpr std::array<double, 23> exact = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (n >= 0 && n < static_cast<std::int32_t>(exact.size()))
    return exact[static_cast<std::size_t>(n)];
  return std::pow(10.0, n);
}

// The pels of the round values of one axis that fall in [from, to), in increasing order of
// value, given the transform of that axis. `narrow` turns a value into the type the data
// of the axis have, so that a line lies on the pels of data at its value.
template <class Narrow>
void ForEachLine(double origin, double factor, std::int32_t from, std::int32_t to, Narrow narrow,
                 const std::function<void(std::int32_t)>& line) {
  const std::optional<RoundStep> step = GridStep(factor);
  if (!step || from >= to) return;
  const double low = origin + from / factor, high = origin + to / factor;
  const std::int64_t maxCount =
      (std::int64_t{to} - from) / static_cast<std::int64_t>(kGridMinSpacing) + 8;
  const std::optional<Multiples> multiples = MultiplesCovering(low, high, *step, maxCount);
  if (!multiples) return;
  for (std::int64_t k = multiples->first; k <= multiples->last; ++k) {
    std::int32_t pel;
    if (!ToPel((narrow(RoundValue(k, *step)) - origin) * factor, pel)) continue;
    if (pel >= from && pel < to) line(pel);
  }
}

// The first pel at or after from whose position plus phase is a whole number of dot periods.
std::int32_t FirstDot(std::int32_t from, std::int64_t phase) {
  const std::int64_t offset = (std::int64_t{from} + phase) % kGridDotPeriod;
  const std::int64_t skip = offset == 0 ? 0 : (offset > 0 ? kGridDotPeriod - offset : -offset);
  return static_cast<std::int32_t>(from + skip);
}

void Dot(PresentationSpace& ps, std::int32_t x, std::int32_t y) {
  ps.FillRect({x, y, x + 1, y + 1}, kGridColor);
}

// How far, in pels, the view has scrolled from the x range's start: the columns' dot
// pattern moves with the picture.
std::int64_t ScrolledPels(const ViewTransform& view) {
  const double pels = (view.XOrigin - view.ScrollBaseX) * view.XFactor;
  if (!std::isfinite(pels) || std::abs(pels) > 1e15) return 0;
  return std::llround(pels);
}

}  // namespace

void SetGridShown(bool shown) {
  Shown.store(shown, std::memory_order_relaxed);
}

bool GridShown() {
  return Shown.load(std::memory_order_relaxed);
}

double RoundStep::Size() const {
  return mantissa * PowerOfTen(exponent);
}

std::optional<RoundStep> GridStep(double pelsPerUnit) {
  const double perUnit = std::abs(pelsPerUnit);
  if (!std::isfinite(perUnit) || perUnit == 0) return std::nullopt;
  const double least = kGridMinSpacing / perUnit;  // data units
  if (!std::isfinite(least) || least == 0) return std::nullopt;
  // The logarithm may be a little off: try from the decade below it upwards.
  const auto decade = static_cast<std::int32_t>(std::floor(std::log10(least))) - 1;
  for (std::int32_t exponent = decade; exponent <= decade + 2; ++exponent) {
    for (const std::int32_t mantissa : {1, 2, 5}) {
      const RoundStep step{mantissa, exponent};
      const double size = step.Size();
      if (size == 0 || !std::isfinite(size)) return std::nullopt;
      if (size >= least) return step;
    }
  }
  return std::nullopt;
}

double RoundValue(std::int64_t k, RoundStep step) {
  const double units = static_cast<double>(k) * step.mantissa;
  // Dividing by an exact power of ten rounds once, to the nearest double.
  if (step.exponent < 0 && step.exponent >= -22) return units / PowerOfTen(-step.exponent);
  return units * PowerOfTen(step.exponent);
}

std::optional<Multiples> MultiplesCovering(double low, double high, RoundStep step,
                                           std::int64_t maxCount) {
  if (low > high) std::swap(low, high);
  const double size = step.Size();
  const double first = std::floor(low / size) - 1, last = std::ceil(high / size) + 1;
  if (!(first >= -kExactIntegers / step.mantissa && last <= kExactIntegers / step.mantissa))
    return std::nullopt;  // also NaN
  if (last - first + 1 > static_cast<double>(maxCount)) return std::nullopt;
  // A step below the spacing of the doubles there would give lines that fall together.
  if (std::max(std::abs(low), std::abs(high)) * 0x1p-50 > size) return std::nullopt;
  return Multiples{static_cast<std::int64_t>(first), static_cast<std::int64_t>(last)};
}

std::string RoundValueText(std::int64_t k, RoundStep step) {
  const double value = RoundValue(k, step);
  // The significant digits of the decimal number: those of k times the mantissa, without
  // the zeros it ends with.
  std::uint64_t units =
      static_cast<std::uint64_t>(k < 0 ? -k : k) * static_cast<std::uint64_t>(step.mantissa);
  int digits = 0;
  while (units != 0 && units % 10 == 0) units /= 10;
  for (; units != 0; units /= 10) ++digits;
  char text[40];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general,
                                 std::max(digits, 6));
  return std::string(text, end.ptr);
}

void DrawGrid(PresentationSpace& ps, const pm::RectL& rect) {
  const ViewTransform& view = CurrentView();
  if (rect.xLeft >= rect.xRight || rect.yBottom >= rect.yTop) return;
  // Lines along Y at round values of X, dotted on the client's even rows.
  ForEachLine(
      view.XOrigin, view.XFactor, rect.xLeft, rect.xRight, [](double v) { return v; },
      [&](std::int32_t x) {
        for (std::int32_t y = FirstDot(rect.yBottom, 0); y < rect.yTop; y += kGridDotPeriod)
          Dot(ps, x, y);
      });
  // Lines along X at round values of Y, dotted on columns that scroll with the picture.
  const std::int64_t phase = ScrolledPels(view);
  ForEachLine(
      view.YOrigin, view.YFactor, rect.yBottom, rect.yTop,
      [](double v) { return double{static_cast<float>(v)}; },
      [&](std::int32_t y) {
        for (std::int32_t x = FirstDot(rect.xLeft, phase); x < rect.xRight; x += kGridDotPeriod)
          Dot(ps, x, y);
      });
}

std::vector<RoundLabel> LayOutRoundLabels(
    double minX, double maxX, std::int32_t width, std::int32_t freeLeft, std::int32_t freeRight,
    const std::function<std::int32_t(std::string_view)>& textWidth) {
  std::vector<RoundLabel> labels;
  if (width <= 0 || !(maxX != minX)) return labels;
  const double factor = width / (maxX - minX);
  const std::optional<RoundStep> step = GridStep(factor);
  if (!step) return labels;
  const std::optional<Multiples> multiples =
      MultiplesCovering(minX, maxX, *step, width / static_cast<std::int64_t>(kGridMinSpacing) + 8);
  if (!multiples) return labels;
  std::int32_t lastRight = freeLeft;
  const std::int64_t count = multiples->last - multiples->first + 1;
  for (std::int64_t i = 0; i < count; ++i) {
    // Left to right on the scale, whichever way X runs.
    const std::int64_t k = factor > 0 ? multiples->first + i : multiples->last - i;
    std::int32_t pel;
    if (!ToPel((RoundValue(k, *step) - minX) * factor, pel) || pel < 0 || pel >= width) continue;
    std::string text = RoundValueText(k, *step);
    const std::int32_t textPels = textWidth(text);
    const std::int32_t left = pel - textPels / 2, right = left + textPels;
    if (left < lastRight + kLabelGap || right + kLabelGap > freeRight) continue;
    labels.push_back({left, std::move(text)});
    lastRight = right;
  }
  return labels;
}
