#include "files/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

std::string Fixed(float v) {
  char out[kMaxNumberText];
  return std::string(out, FormatFixed6(out, v));
}

std::string Printf(float v) {
  char out[128];
  std::snprintf(out, sizeof out, "%f", static_cast<double>(v));
  return out;
}

TEST(ParseNumber, TakesTheLongestNumberFormingPrefix) {
  struct Case {
    const char* token;
    float value;
    int used;  // characters taken; -1: not a number
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"12abc", 12, 2},
      {"1,5", 1, 1},
      {"2.5e3x", 2500, 5},
      {"-.5", -0.5f, 3},
      {"+7", 7, 2},
      {"5.", 5, 2},
      {"1e", 1, 1},
      {"1e+", 1, 1},
      {"1E-2", 0.01f, 4},
      {"0x1p3", 0, 1},
      {"00012.50", 12.5f, 8},
      {"1.5x2345678", 1.5f, 3},
      {"0.123456789012", 0.12345679f, 14},
      {"-7.25e1xxxxxxxx", -72.5f, 7},
      {"0.1", 0.1f, 3},
      {"16777217", 16777216.0f, 8},
      {"16777219", 16777220.0f, 8},  // a tie rounds to even
      {"0.30000001192092896", 0.3f, 19},
      {"123456789012345678901234567890", 1.2345679e29f, 30},
      {"1e39", inf, 4},
      {"-1e39", -inf, 5},
      {"1e-50", 0.0f, 5},
      {"inf", inf, 3},
      {"-INFINITY", -inf, 9},
      {".", 0, -1},
      {"-", 0, -1},
      {"+-1", 0, -1},
      {"abc", 0, -1},
      {"Nanoseconds", 0, -1},
      {"infx", 0, -1},
      {"nan(1)", 0, -1},
      {"e5", 0, -1},
  };
  for (const auto parse : {&ParseNumber, &ParseNumberBeforeSpace})
    for (const Case& c : cases) {
      SCOPED_TRACE(c.token);
      // Digits after the end, where the parser may read ahead, must not be taken.
      const std::string token = std::string(c.token) + " ";
      const std::string buffer = token + std::string(kNumberReadAhead, '7');
      float value = -99.0f;
      const char* end = parse(buffer.data(), buffer.data() + token.size(), value);
      if (c.used < 0) {
        EXPECT_EQ(end, nullptr);
        continue;
      }
      ASSERT_NE(end, nullptr);
      EXPECT_EQ(end - buffer.data(), c.used);
      EXPECT_EQ(value, c.value);
    }
  float nan = 0.0f;
  const char text[] = "NaN\t";
  EXPECT_EQ(ParseNumber(text, text + 4, nan), text + 3);
  EXPECT_TRUE(std::isnan(nan));
}

// Plain decimals of up to 18 digits, the form of nearly all data: random digits on
// either side of the point, and decimals within a hair of a point halfway between two
// floats, where an inexact quotient could round the wrong way. Read as strtof does.
TEST(ParseNumber, ReadsPlainDecimalsAsStrtof) {
  std::mt19937 random(11);
  std::uniform_int_distribution<std::uint32_t> bits(std::bit_cast<std::uint32_t>(1e-4f),
                                                    std::bit_cast<std::uint32_t>(1e9f));
  for (int i = 0; i < 400000; ++i) {
    std::string text = random() % 2 ? "-" : "";
    if (i % 2) {
      const int whole = static_cast<int>(random() % 10);
      const int fraction = static_cast<int>(random() % 10);
      for (int k = 0; k < whole; ++k) text += static_cast<char>('0' + random() % 10);
      text += '.';
      for (int k = 0; k < fraction; ++k) text += static_cast<char>('0' + random() % 10);
      if (whole + fraction == 0) continue;
    } else {
      const float f = std::bit_cast<float>(bits(random));
      const double halfway =
          (static_cast<double>(f) + static_cast<double>(std::nextafter(f, FLT_MAX))) / 2;
      const int whole = halfway < 1 ? 1 : static_cast<int>(std::floor(std::log10(halfway))) + 1;
      char digits[64];
      std::snprintf(digits, sizeof digits, "%.*f", 18 - whole, halfway);
      text += digits;
    }
    const std::size_t length = text.size();
    const std::uint32_t expected = std::bit_cast<std::uint32_t>(std::strtof(text.c_str(), nullptr));
    // Alone, and followed by more digits after the white space, which must not be taken.
    for (const char* after : {"\n", "\n1234567\n"}) {
      const std::string line = text + after;
      const std::string buffer = line + std::string(kNumberReadAhead, '7');
      for (const auto parse : {&ParseNumber, &ParseNumberBeforeSpace}) {
        float parsed = -99.0f;
        ASSERT_EQ(parse(buffer.data(), buffer.data() + line.size(), parsed), buffer.data() + length)
            << line;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(parsed), expected) << line;
      }
    }
  }
}

// Correct rounding: every float printed with nine significant digits, and the exact
// midpoints between neighbours, must come back as strtof gives them.
TEST(ParseNumber, RoundsCorrectly) {
  std::mt19937 random(3);
  std::uniform_int_distribution<std::uint32_t> bits(0, 0x7F7FFFFF);
  for (int i = 0; i < 200000; ++i) {
    const float f = std::bit_cast<float>(bits(random));
    char text[64];
    const int n =
        i % 2 ? std::snprintf(text, sizeof text, "%.9g ", static_cast<double>(f))
              : std::snprintf(
                    text, sizeof text, "%.17f ",
                    (static_cast<double>(f) + static_cast<double>(std::nextafter(f, FLT_MAX))) / 2);
    float parsed = 0.0f;
    ASSERT_NE(ParseNumber(text, text + n, parsed), nullptr) << text;
    ASSERT_EQ(parsed, std::strtof(text, nullptr)) << text;
  }
}

TEST(FormatFixed6, EqualsPrintf) {
  const float edges[] = {0.0f,
                         -0.0f,
                         0.0078125f,
                         0.0234375f,
                         0.5f,
                         1.5f,
                         -0.25f,
                         0.1f,
                         123456.7f,
                         9.0e9f,
                         9.1e12f,
                         1.0e13f,
                         FLT_MAX,
                         -FLT_MAX,
                         FLT_MIN,
                         1e-45f,
                         0.0000005f,
                         0.0000015f,
                         999999.94f,
                         4294967296.0f,
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()};
  for (float v : edges) EXPECT_EQ(Fixed(v), Printf(v)) << v;
  std::mt19937 random(5);
  std::uniform_int_distribution<std::uint32_t> bits;
  std::uniform_real_distribution<float> everyday(-1e4f, 1e4f);
  for (int i = 0; i < 300000; ++i) {
    const float v = i % 2 ? std::bit_cast<float>(bits(random)) : everyday(random);
    ASSERT_EQ(Fixed(v), Printf(v)) << std::bit_cast<std::uint32_t>(v);
  }
  EXPECT_EQ(Fixed(0.0078125f), "0.007812");  // ties to even, as printf
}

TEST(FormatValue, SmallValuesGoScientificAndReadBack) {
  struct Case {
    float value;
    const char* text;
  };
  for (const Case& c : {Case{1e-7f, "1e-07"}, Case{-0.0123f, "-1.23e-02"}, Case{0.1f, "0.100000"},
                        Case{0.0f, "0.000000"}, Case{-0.0f, "-0.000000"}, Case{2.5f, "2.500000"},
                        Case{1e-45f, "1e-45"}}) {
    char out[kMaxNumberText];
    const std::string text(out, FormatValue(out, c.value));
    EXPECT_EQ(text, c.text);
    float back = 1.0f;
    ParseNumber(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(back, c.value) << text;
  }
}

}  // namespace
