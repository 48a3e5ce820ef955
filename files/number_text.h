// Numbers as text, both ways, independent of the process locale (Qt sets it from
// the environment, which would make the C library read and write decimal commas).
#pragma once

#include <bit>
#include <cstdint>

inline bool IsTextSpace(unsigned char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// The general conversion, for what the inline path leaves to it.
const char* ParseNumberSlow(const char* p, const char* end, float& value);

namespace number_text_detail {

// The inline path of the two readers below. With endsInSpace, [p, end) is known to end
// in white space, which stops every loop before end, so end is not looked at.
template <bool endsInSpace>
inline const char* ParseNumber(const char* p, const char* end, float& value) {
  // Up to 18 digits with an optional point and no exponent. The digits are an exact
  // double; multiplying by the nearest double to the power of ten (a division would
  // wait on the divider for every value) lands within a few double ulps of the true
  // quotient. Rounding that to float is correct unless the true quotient may lie on the
  // other side of a point halfway between two floats, which goes to the general
  // conversion, as does the rest.
  static constexpr double kNegPow10[] = {1e-0,  1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,
                                         1e-7,  1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13,
                                         1e-14, 1e-15, 1e-16, 1e-17, 1e-18};
  const auto more = [end](const char* d) { return endsInSpace || d != end; };
  const char* d = p;
  const bool negative = more(d) && *d == '-';
  if (more(d) && (*d == '-' || *d == '+')) ++d;
  const char* digitsStart = d;
  std::uint64_t mantissa = 0;
  while (more(d) && static_cast<unsigned>(*d - '0') < 10) mantissa = mantissa * 10 + (*d++ - '0');
  int digits = static_cast<int>(d - digitsStart);
  int fraction = 0;
  if (more(d) && *d == '.') {
    const char* fractionStart = ++d;
    while (more(d) && static_cast<unsigned>(*d - '0') < 10) mantissa = mantissa * 10 + (*d++ - '0');
    fraction = static_cast<int>(d - fractionStart);
    digits += fraction;
  }
  if (digits == 0 || digits > 18 || mantissa > (std::uint64_t{1} << 53) ||
      (more(d) && (*d == 'e' || *d == 'E')))
    return ParseNumberSlow(p, end, value);
  const double near = static_cast<double>(mantissa) * kNegPow10[fraction];
  // The 29 bits below a float's mantissa; 0x10000000 is halfway.
  const std::uint64_t below = std::bit_cast<std::uint64_t>(near) & 0x1FFFFFFF;
  if (below - (0x10000000 - 16) <= 32) return ParseNumberSlow(p, end, value);
  const float f = static_cast<float>(near);
  value = negative ? -f : f;
  return d;
}

}  // namespace number_text_detail

// Reads the longest prefix of [p, end) that forms a decimal number: an optional
// sign, digits with an optional point, an optional exponent; or, as a whole token
// only, "inf", "infinity" or "nan" in any case with an optional sign. Hexadecimal
// forms are not numbers. Correctly rounded to float; out of range gives ±inf or ±0.
// Answers the first character after the number, or nullptr when there is none.
// A token ends at white space or at end.
inline const char* ParseNumber(const char* p, const char* end, float& value) {
  return number_text_detail::ParseNumber<false>(p, end, value);
}

// The same, faster, for text whose last character, end[-1], is white space.
inline const char* ParseNumberBeforeSpace(const char* p, const char* end, float& value) {
  return number_text_detail::ParseNumber<true>(p, end, value);
}

// Room that one formatted value needs at most.
inline constexpr int kMaxNumberText = 64;

// Exactly what printf("%f") writes for the value widened to double.
char* FormatFixed6(char* out, float value);

// The writer's form: "%f", except that a nonzero value below 0.1 in magnitude, which
// six decimals would cut to fewer than six significant digits, is written in the
// shortest scientific form that reads back as the same float.
char* FormatValue(char* out, float value);
