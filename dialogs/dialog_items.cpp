/*
 * Runs a loaded dialog and converts between its items and numbers. The formatters and float
 * scanners avoid the process locale, through to_chars and an explicit C locale, so a decimal point
 * stays a point. The scanners work on a local and store it only on success, which lets callers
 * preset a default. FormatExactField uses ScanDouble to test its own output.
 */
#include "dialogs/dialog_items.h"

#include <locale.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/app_state.h"
#include "platform/dialogs.h"
#include "platform/messages.h"

namespace {

constexpr std::size_t kFieldChars = 80;

// Made once, at the first call, and kept for the rest of the run.
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
  return c;
}

const char* SkipBlanks(const char* p) {
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  return p;
}

std::string RightAligned(std::string field) {
  if (field.size() < 9) field.insert(0, 9 - field.size(), ' ');
  return field;
}

// NaN reads back as NaN; every other value as the one it was written from.
bool SameValue(double a, double b) {
  // 0.0 == -0.0 holds, so the signs are compared too.
  return a == b ? std::signbit(a) == std::signbit(b) : std::isnan(a) && std::isnan(b);
}

}  // namespace

void RunDialog(pm::Hwnd dialog) {
  pm::Qmsg m;
  while (pm::GetDlgMsg(dialog, &m)) pm::DispatchMsg(App.habMain, m);
}

std::string ItemText(pm::Hwnd dialog, std::uint16_t id) {
  // Starts empty, so the result is an empty string if the query writes nothing; the extra byte is
  // for the terminator.
  char text[kFieldChars + 1] = "";
  pm::QueryDlgItemText(dialog, id, text);
  return text;
}

std::uint16_t CheckState(pm::Hwnd dialog, std::uint16_t id) {
  return pm::SendDlgItemMsg(dialog, id, pm::BM_QUERYCHECK, 0, 0) != 0 ? 1 : 0;
}

void SetCheckState(pm::Hwnd dialog, std::uint16_t id, std::uint16_t state) {
  pm::SendDlgItemMsg(dialog, id, pm::BM_SETCHECK, state, 0);
}

std::string FormatField(float value) {
  char text[64];  // the largest float has 39 digits before the point
  const auto [end, ec] = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                       std::chars_format::fixed, 3);
  return RightAligned(std::string(text, ec == std::errc() ? end : text));
}

std::string FormatExactField(double value) {
  char text[400];  // the largest double has 309 digits before the point
  auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
  std::string field(text, ec == std::errc() ? end : text);
  double back = 0.0;
  // 1234.5 passes as " 1234.500"; 0.1234 becomes "0.123", which reads back as another value, so
  // the shortest form "0.1234" is used.
  if (ScanDouble(field, back) && SameValue(back, value)) return RightAligned(std::move(field));
  end = std::to_chars(text, text + sizeof text, value).ptr;  // shortest, reads back exactly
  return RightAligned(std::string(text, end));
}

bool ScanFloat(const std::string& text, float& value) {
  const char* start = SkipBlanks(text.c_str());
  char* end = nullptr;
  // Trailing text is ignored, so "3.5abc" gives 3.5; end stays at start when no number was found.
  const float f = strtof_l(start, &end, CLocale());
  if (end == start) return false;
  value = f;
  return true;
}

bool ScanDouble(const std::string& text, double& value) {
  const char* start = SkipBlanks(text.c_str());
  char* end = nullptr;
  const double d = strtod_l(start, &end, CLocale());
  if (end == start) return false;
  value = d;
  return true;
}

bool ScanInt(const std::string& text, std::int32_t& value) {
  const char* p = SkipBlanks(text.c_str());
  const bool negative = *p == '-';
  // The sign is taken here because from_chars accepts no plus, and no minus for an unsigned type.
  if (*p == '-' || *p == '+') ++p;
  std::uint64_t magnitude = 0;
  const char* end = p + std::char_traits<char>::length(p);
  const auto [after, ec] = std::from_chars(p, end, magnitude);
  if (after == p) return false;
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 31;
  // from_chars leaves magnitude at 0 on overflow, so it is raised here for the clamp below.
  if (ec != std::errc()) magnitude = kLimit;  // more digits than 64 bits
  // 3000000000 becomes 2147483647, and -3000000000 becomes -2147483648, whose magnitude needs the
  // 64-bit negation below.
  magnitude = std::min(magnitude, negative ? kLimit : kLimit - 1);
  value = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                             : static_cast<std::int64_t>(magnitude));
  return true;
}
