// Numbers as text, both ways, independent of the process locale (Qt sets it from
// the environment, which would make the C library read and write decimal commas).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

inline bool IsTextSpace(unsigned char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// The general conversions, for what the inline paths leave to them.
const char* ParseNumberSlow(const char* p, const char* end, float& value);
const char* ParseNumberSlow(const char* p, const char* end, double& value);

namespace number_text_detail {

inline std::uint64_t Load8(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// How many of the bytes of x, from the lowest, are digits; x holds eight characters
// less '0' each (little-endian: the first character in the lowest byte).
inline int LeadingDigits(std::uint64_t x) {
  // A byte is a digit when it is below 10: adding 0x76 to its low seven bits reaches
  // the top bit from 10 on, and a byte with its top bit set is no digit either.
  const std::uint64_t low7 = x & 0x7F7F7F7F7F7F7F7FULL;
  const std::uint64_t notDigit = (x | (low7 + 0x7676767676767676ULL)) & 0x8080808080808080ULL;
  return notDigit ? std::countr_zero(notDigit) >> 3 : 8;
}

// The value of the first n (1 to 8) digits of x, as LeadingDigits takes it, in three
// multiplications: pairs, then fours, then the eight.
inline std::uint64_t DigitsValue(std::uint64_t x, int n) {
  std::uint64_t v = x << (64 - 8 * n);  // the digits move up; zeros lead
  v = (v * 10) + (v >> 8);
  v = (((v & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
       (((v >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
      32;
  return v;
}

// The general conversion through a value of its own, so that the caller's value
// need not live in memory on the fast path.
template <class Value>
inline const char* ParseNumberSlowTo(const char* p, const char* end, Value& value) {
  Value slow = 0;
  const char* next = ParseNumberSlow(p, end, slow);
  if (next) value = slow;
  return next;
}

// A plain decimal as the inline paths below read it: an optional sign, digits with an
// optional point. The digits are gathered into mantissa while it can hold them, so
// that it is exact for up to 19 digits; longer ones are the general conversion's.
struct PlainDecimal {
  const char* next;  // the first character after the digits
  std::uint64_t mantissa;
  int digits;    // before and after the point
  int fraction;  // after the point
  bool negative;
};

// With endsInSpace, [p, end) is known to end in white space, which stops every loop
// before end, so end is not looked at, and the fraction may be read ahead past end.
template <bool endsInSpace>
inline PlainDecimal ScanPlainDecimal(const char* p, const char* end) {
  static constexpr std::uint64_t kPow10[] = {1,      10,      100,      1000,     10000,
                                             100000, 1000000, 10000000, 100000000};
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
    // Fractions are most often several digits long ("%f" writes six): up to eight at
    // once where that many characters may be read.
    int n = 0;
    if (endsInSpace || end - d >= 8) {
      const std::uint64_t x = Load8(d) ^ 0x3030303030303030ULL;
      n = LeadingDigits(x);
      if (n > 0) mantissa = mantissa * kPow10[n] + DigitsValue(x, n);
      d += n;
    }
    fraction = n;
    if (n == 0 || n == 8) {  // not taken at once, or more may follow
      while (more(d) && static_cast<unsigned>(*d - '0') < 10)
        mantissa = mantissa * 10 + (*d++ - '0');
      fraction = static_cast<int>(d - fractionStart);
    }
    digits += fraction;
  }
  return {d, mantissa, digits, fraction, negative};
}

// Whether the inline paths leave the number to the general conversion: no digits, more
// than 18, a mantissa beyond 2^53 (past which a double does not hold every integer), or
// an exponent. From 1 to 15 digits the mantissa is below 2^53 already; only other
// counts are looked at further.
template <bool endsInSpace>
inline bool NeedsGeneralConversion(const PlainDecimal& n, const char* end) {
  return (static_cast<unsigned>(n.digits - 1) >= 15 &&
          (n.digits == 0 || n.digits > 18 || n.mantissa > (std::uint64_t{1} << 53))) ||
         ((endsInSpace || n.next != end) && (*n.next | 0x20) == 'e');
}

// The inline path of the two float readers below.
template <bool endsInSpace>
inline const char* ParseNumber(const char* p, const char* end, float& value) {
  // Up to 18 digits with an optional point and no exponent. The digits are an exact
  // double; multiplying by the nearest double to the power of ten (a division would
  // wait on the divider for every value) lands within a few double ulps of the true
  // quotient. Rounding that to float is correct unless the true quotient may lie on the
  // other side of a point halfway between two floats, which goes to the general
  // conversion, as does the rest.
  // The scale of each count of decimals, with the sign, so that the product has it.
  static constexpr double kScale[2][19] = {
      {1e-0, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8, 1e-9, 1e-10, 1e-11, 1e-12, 1e-13,
       1e-14, 1e-15, 1e-16, 1e-17, 1e-18},
      {-1e-0, -1e-1, -1e-2, -1e-3, -1e-4, -1e-5, -1e-6, -1e-7, -1e-8, -1e-9, -1e-10, -1e-11, -1e-12,
       -1e-13, -1e-14, -1e-15, -1e-16, -1e-17, -1e-18}};
  const PlainDecimal n = ScanPlainDecimal<endsInSpace>(p, end);
  if (NeedsGeneralConversion<endsInSpace>(n, end)) return ParseNumberSlowTo(p, end, value);
  // Below 2^53 by now, so the signed conversion is exact (and the cheaper one).
  const double near =
      static_cast<double>(static_cast<std::int64_t>(n.mantissa)) * kScale[n.negative][n.fraction];
  // The 29 bits below a float's mantissa; 0x10000000 is halfway.
  const std::uint64_t below = std::bit_cast<std::uint64_t>(near) & 0x1FFFFFFF;
  if (below - (0x10000000 - 16) <= 32) return ParseNumberSlowTo(p, end, value);
  value = static_cast<float>(near);
  return n.next;
}

// The inline path of the two double readers below.
template <bool endsInSpace>
inline const char* ParseNumber(const char* p, const char* end, double& value) {
  // Up to 18 digits whose value is at most 2^53, with an optional point and no exponent:
  // the digits and the power of ten (at most 10^18) are both exact doubles, so their
  // quotient, which the division rounds correctly, is the correctly rounded value.
  static constexpr double kPow10[19] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                        1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
  const PlainDecimal n = ScanPlainDecimal<endsInSpace>(p, end);
  if (NeedsGeneralConversion<endsInSpace>(n, end)) return ParseNumberSlowTo(p, end, value);
  const double quotient =
      static_cast<double>(static_cast<std::int64_t>(n.mantissa)) / kPow10[n.fraction];
  value = n.negative ? -quotient : quotient;
  return n.next;
}

}  // namespace number_text_detail

// Reads the longest prefix of [p, end) that forms a decimal number: an optional
// sign, digits with an optional point, an optional exponent; or, as a whole token
// only, "inf", "infinity" or "nan" in any case with an optional sign. Hexadecimal
// forms are not numbers. Correctly rounded to float, or to double; out of range gives
// ±inf or ±0. Answers the first character after the number, or nullptr when there is
// none. A token ends at white space or at end.
inline const char* ParseNumber(const char* p, const char* end, float& value) {
  return number_text_detail::ParseNumber<false>(p, end, value);
}
inline const char* ParseNumber(const char* p, const char* end, double& value) {
  return number_text_detail::ParseNumber<false>(p, end, value);
}

// Bytes after end that ParseNumberBeforeSpace may read (and never takes).
inline constexpr int kNumberReadAhead = 8;

// The same, faster, for text whose last character, end[-1], is white space, in memory
// that goes on for kNumberReadAhead bytes after end.
inline const char* ParseNumberBeforeSpace(const char* p, const char* end, float& value) {
  return number_text_detail::ParseNumber<true>(p, end, value);
}
inline const char* ParseNumberBeforeSpace(const char* p, const char* end, double& value) {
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

// The writer's form of an X value, which is held as a double. A value that a float
// holds exactly (float data, or X of an older copy) is written as FormatValue writes
// that float wherever the text reads back as the same float, so that files of such data
// are written as they always were. Any other value is written in the same forms, "%f"
// or the shortest scientific form below 0.1 in magnitude, wherever that text reads
// back as the same double, and otherwise in the shortest form that does.
char* FormatXValue(char* out, double value);
