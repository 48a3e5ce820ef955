// Numbers as text, both ways, independent of the process locale (Qt sets it from
// the environment, which would make the C library read and write decimal commas).
#pragma once

// Reads the longest prefix of [p, end) that forms a decimal number: an optional
// sign, digits with an optional point, an optional exponent; or, as a whole token
// only, "inf", "infinity" or "nan" in any case with an optional sign. Hexadecimal
// forms are not numbers. Correctly rounded to float; out of range gives ±inf or ±0.
// Answers the first character after the number, or nullptr when there is none.
// A token ends at white space or at end.
const char* ParseNumber(const char* p, const char* end, float& value);

inline bool IsTextSpace(unsigned char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// Room that one formatted value needs at most.
inline constexpr int kMaxNumberText = 64;

// Exactly what printf("%f") writes for the value widened to double.
char* FormatFixed6(char* out, float value);

// The writer's form: "%f", except that a nonzero value below 0.1 in magnitude, which
// six decimals would cut to fewer than six significant digits, is written in the
// shortest scientific form that reads back as the same float.
char* FormatValue(char* out, float value);
