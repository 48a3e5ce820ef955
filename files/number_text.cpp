#include "files/number_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool TokenEndsAt(const char* p, const char* end) {
  return p == end || IsTextSpace(static_cast<unsigned char>(*p));
}

// The whole token from p is `word`, in any case.
bool TokenIs(const char* p, const char* end, const char* word) {
  const std::size_t n = std::strlen(word);
  if (static_cast<std::size_t>(end - p) < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (Lower(p[i]) != word[i]) return false;
  return TokenEndsAt(p + n, end);
}

template <class Value>
const char* ParseWord(const char* s, const char* end, bool negative, Value& value) {
  constexpr Value kInf = std::numeric_limits<Value>::infinity();
  if (TokenIs(s, end, "infinity")) {
    value = negative ? -kInf : kInf;
    return s + 8;
  }
  if (TokenIs(s, end, "inf")) {
    value = negative ? -kInf : kInf;
    return s + 3;
  }
  if (TokenIs(s, end, "nan")) {
    const Value nan = std::numeric_limits<Value>::quiet_NaN();
    value = negative ? -nan : nan;
    return s + 3;
  }
  return nullptr;
}

// Whether the decimal number [s, e) (no sign) is at least 1 in magnitude: decides
// between overflow and underflow once the conversion said out of range.
bool MagnitudeAtLeastOne(const char* s, const char* e) {
  long position = 0;  // decimal exponent of the first nonzero digit, before the exponent part
  bool seen = false, afterPoint = false;
  long fractionIndex = 0;
  const char* p = s;
  for (; p != e && (IsDigit(*p) || *p == '.'); ++p) {
    if (*p == '.') {
      afterPoint = true;
      continue;
    }
    if (afterPoint) ++fractionIndex;
    if (*p != '0' && !seen) {
      seen = true;
      position = afterPoint ? -fractionIndex : 0;
    } else if (seen && !afterPoint) {
      ++position;
    }
  }
  if (!seen) return false;
  long exponent = 0;
  if (p != e && (*p == 'e' || *p == 'E')) {
    ++p;
    const bool negative = p != e && *p == '-';
    if (p != e && (*p == '-' || *p == '+')) ++p;
    for (; p != e && IsDigit(*p); ++p)
      if (exponent < 1000000000L) exponent = exponent * 10 + (*p - '0');
    if (negative) exponent = -exponent;
  }
  return position + exponent >= 0;
}

// The general conversion of both widths: the same token rules, and from_chars
// rounding to the width asked for.
template <class Value>
const char* ParseGeneral(const char* p, const char* end, Value& value) {
  const char* s = p;
  bool negative = false;
  if (s != end && (*s == '-' || *s == '+')) {
    negative = *s == '-';
    ++s;
  }
  if (s == end || !(IsDigit(*s) || *s == '.')) {
    if (s != end && (Lower(*s) == 'i' || Lower(*s) == 'n'))
      return ParseWord(s, end, negative, value);
    return nullptr;
  }
  Value v = 0;
  const auto [next, error] = std::from_chars(s, end, v, std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    v = MagnitudeAtLeastOne(s, next) ? std::numeric_limits<Value>::infinity() : Value{0};
  } else if (error != std::errc()) {
    return nullptr;
  }
  value = negative ? -v : v;
  return next;
}

}  // namespace

const char* ParseNumberSlow(const char* p, const char* end, float& value) {
  return ParseGeneral(p, end, value);
}

const char* ParseNumberSlow(const char* p, const char* end, double& value) {
  return ParseGeneral(p, end, value);
}

char* FormatFixed6(char* out, float value) {
  const double v = value;
  if (std::isnan(v)) {
    const char* text = std::signbit(v) ? "-nan" : "nan";
    const std::size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return out + n;
  }
  // A float has 24 significant bits and a million 14, so the scaled value is exact
  // and rounding it to an integer, ties to even, is what printf does with the exact
  // decimal expansion. Past 2^53 (and for infinities) to_chars gives the same text.
  const double scaled = std::fabs(v) * 1e6;
  if (!(scaled < 9007199254740992.0))
    return std::to_chars(out, out + kMaxNumberText, v, std::chars_format::fixed, 6).ptr;
  // Adding and taking away 2^52 rounds to an integer, ties to even, in the default
  // rounding mode (from 2^52 on, doubles are integers already); nearbyint would be
  // a library call.
  constexpr double kTwo52 = 4503599627370496.0;
  const double rounded = scaled < kTwo52 ? (scaled + kTwo52) - kTwo52 : scaled;
  std::uint64_t units = static_cast<std::uint64_t>(rounded);
  if (std::signbit(v)) *out++ = '-';
  out = std::to_chars(out, out + 24, units / 1000000).ptr;
  *out++ = '.';
  std::uint32_t micro = static_cast<std::uint32_t>(units % 1000000);
  for (int i = 5; i >= 0; --i) {
    out[i] = static_cast<char>('0' + micro % 10);
    micro /= 10;
  }
  return out + 6;
}

char* FormatValue(char* out, float value) {
  if (value != 0.0f && std::fabs(value) < 0.1f)
    return std::to_chars(out, out + kMaxNumberText, value, std::chars_format::scientific).ptr;
  return FormatFixed6(out, value);
}

namespace {

template <class Value>
bool ReadsBackAs(const char* text, const char* end, Value value) {
  Value back = 0;
  if (ParseNumber(text, end, back) != end) return false;
  return std::isnan(value) ? std::isnan(back)
                           : back == value && std::signbit(back) == std::signbit(value);
}

}  // namespace

char* FormatXValue(char* out, double value) {
  const float narrow = static_cast<float>(value);
  if (std::isnan(value) || static_cast<double>(narrow) == value) {
    char* end = FormatValue(out, narrow);
    if (ReadsBackAs(out, end, narrow)) return end;
  }
  if (value != 0.0 && std::fabs(value) < 0.1)
    return std::to_chars(out, out + kMaxNumberText, value, std::chars_format::scientific).ptr;
  // Six decimals of a value beyond about 1e57 do not fit; the shortest form does.
  const auto [end, error] =
      std::to_chars(out, out + kMaxNumberText, value, std::chars_format::fixed, 6);
  if (error == std::errc() && ReadsBackAs(out, end, value)) return end;
  return std::to_chars(out, out + kMaxNumberText, value).ptr;
}
