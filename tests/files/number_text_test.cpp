#include "files/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// Both forms of the parser of one width, for the tests that run each case through both.
template <class Value>
using Parser = const char* (*)(const char*, const char*, Value&);
template <class Value>
const Parser<Value> kParsers[] = {&ParseNumber, &ParseNumberBeforeSpace};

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
  for (const auto parse : kParsers<float>)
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
      for (const auto parse : kParsers<float>) {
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

// What from_chars makes of the number that begins the text, and how much of it it takes
// (it knows no leading plus sign); -1 when no number begins it.
std::ptrdiff_t FromChars(const std::string& text, double& value) {
  const char* begin = text.data();
  const bool plus = !text.empty() && text[0] == '+';
  const auto [next, error] =
      std::from_chars(begin + plus, begin + text.size(), value, std::chars_format::general);
  if (error == std::errc::result_out_of_range) return -2;
  if (error != std::errc()) return -1;
  return next - begin;
}

// Every double reading must equal from_chars bit for bit, through both parsers, with
// digits after the token's end that must not be taken.
void ExpectParsesAsFromChars(const std::string& text) {
  double expected = 0.0;
  const std::ptrdiff_t used = FromChars(text, expected);
  ASSERT_GE(used, 0) << text;
  const std::string token = text + " ";
  const std::string buffer = token + std::string(kNumberReadAhead, '7');
  for (const auto parse : kParsers<double>) {
    double parsed = -99.0;
    const char* end = parse(buffer.data(), buffer.data() + token.size(), parsed);
    ASSERT_NE(end, nullptr) << text;
    ASSERT_EQ(end - buffer.data(), used) << text;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(parsed), std::bit_cast<std::uint64_t>(expected)) << text;
  }
}

// Numbers at the edges of the inline path (2^53, 18 digits, an exponent) and of the
// double range, time stamps, and prefixes of tokens that are not all number.
TEST(ParseDouble, EqualsFromCharsOnAwkwardCases) {
  for (const char* text : {"1703400000.125",
                           "1703400000.001",
                           "-1703400000.999",
                           "9007199254740992",
                           "9007199254740993",
                           "9007199254740995",
                           "900719925474099.3",
                           "900719925474099.5",
                           "123456789012345678",
                           "1234567890123456789",
                           "0.000000000000000001",
                           "0.0000000000000000000001",
                           "0.1",
                           "0.3",
                           "-0.0",
                           "+0.5",
                           "5.",
                           "-.5",
                           "00012.50",
                           "12abc",
                           "1,5",
                           "1.5x2345678",
                           "2.5e3x",
                           "1e",
                           "1e+",
                           "0x1p3",
                           "2.2250738585072011e-308",
                           "4.9e-324",
                           "1.7976931348623157e308",
                           "1e22",
                           "1e23",
                           "123456789012345678901234567890",
                           "0.30000001192092896",
                           "16777217"}) {
    SCOPED_TRACE(text);
    ExpectParsesAsFromChars(text);
  }
  // Out of range, the words, and what is no number: as the float parser has them.
  struct Word {
    const char* token;
    double value;
    int used;
  };
  const double inf = std::numeric_limits<double>::infinity();
  for (const Word& w :
       {Word{"1e309", inf, 5}, Word{"-1e309", -inf, 6}, Word{"1e-400", 0.0, 6}, Word{"inf", inf, 3},
        Word{"-INFINITY", -inf, 9}, Word{".", 0, -1}, Word{"-", 0, -1}, Word{"+-1", 0, -1},
        Word{"infx", 0, -1}, Word{"Nanoseconds", 0, -1}, Word{"e5", 0, -1}}) {
    SCOPED_TRACE(w.token);
    const std::string token = std::string(w.token) + " ";
    for (const auto parse : kParsers<double>) {
      double value = -99.0;
      const char* end = parse(token.data(), token.data() + token.size(), value);
      if (w.used < 0) {
        EXPECT_EQ(end, nullptr);
        continue;
      }
      ASSERT_NE(end, nullptr);
      EXPECT_EQ(end - token.data(), w.used);
      EXPECT_EQ(value, w.value);
    }
  }
  double nan = 0.0;
  const char text[] = "-nan\n";
  EXPECT_EQ(ParseNumber(text, text + 5, nan), text + 4);
  EXPECT_TRUE(std::isnan(nan));
}

// Random decimals as data holds them: digits on either side of the point (up to 20, so
// across the 2^53 edge of the inline path), time stamps at fine spacing, and doubles
// printed with 17 significant digits or as exact midpoints between neighbours.
TEST(ParseDouble, EqualsFromChars) {
  std::mt19937_64 random(17);
  std::uniform_int_distribution<std::uint64_t> bits(0, 0x7FEFFFFFFFFFFFFFULL);
  for (int i = 0; i < 300000; ++i) {
    std::string text = random() % 2 ? "-" : "";
    char digits[512];
    switch (i % 4) {
      case 0: {
        const int whole = static_cast<int>(random() % 11);
        const int fraction = static_cast<int>(random() % 11);
        for (int k = 0; k < whole; ++k) text += static_cast<char>('0' + random() % 10);
        text += '.';
        for (int k = 0; k < fraction; ++k) text += static_cast<char>('0' + random() % 10);
        if (whole + fraction == 0) continue;
        break;
      }
      case 1:
        std::snprintf(digits, sizeof digits, "%.*f", static_cast<int>(random() % 10),
                      1703400000.0 + static_cast<double>(random() % 100000000) * 1e-6);
        text += digits;
        break;
      case 2:
        std::snprintf(digits, sizeof digits, "%.17g", std::bit_cast<double>(bits(random)));
        text += digits;
        break;
      default: {
        const double d = std::bit_cast<double>(bits(random) >> (random() % 2 ? 0 : 12));
        const long double halfway = (static_cast<long double>(d) + std::nextafter(d, DBL_MAX)) / 2;
        std::snprintf(digits, sizeof digits, "%.25Lg", halfway);
        text += digits;
        break;
      }
    }
    ExpectParsesAsFromChars(text);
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

namespace {

std::string XText(double v) {
  char out[kMaxNumberText];
  return std::string(out, FormatXValue(out, v));
}

// X values that a float holds are written as FormatValue writes them wherever that reads
// back as the float; others in the same forms where those read back as the double,
// else in the shortest form that does.
TEST(FormatXValue, KeepsTheFloatFormsAndEveryDouble) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {1.5, "1.500000"},
      {-0.25, "-0.250000"},
      {0.0, "0.000000"},
      {-0.0, "-0.000000"},
      {static_cast<double>(0.1f), "0.100000"},  // reads back as the float
      {static_cast<double>(1e-7f), "1e-07"},
      {1703399936.0, "1703399936.000000"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {1703400000.125, "1703400000.125000"},
      {1703400000.001, "1703400000.001000"},
      {0.1, "0.100000"},
      {0.05, "5e-02"},
      {-1e-300, "-1e-300"},
      {1703400000.0000002, "1703400000.0000002"},
      {0.12345678901, "0.12345678901"},
      {static_cast<double>(1.2345678f), "1.2345677614212036"},  // "%f" cuts it
      {1e300, "1e+300"},
  };
  for (const Case& c : cases) {
    const std::string text = XText(c.value);
    EXPECT_EQ(text, c.text) << c.value;
  }
  EXPECT_EQ(XText(std::numeric_limits<double>::quiet_NaN()), "nan");
}

// Every double written reads back as itself; every float as FormatValue has it, or as
// itself where that text does not read back.
TEST(FormatXValue, ReadsBackExactly) {
  std::mt19937_64 random(23);
  for (int i = 0; i < 200000; ++i) {
    double v = 0.0;
    switch (i % 3) {
      case 0:
        v = std::bit_cast<double>(random() & 0x7FEFFFFFFFFFFFFFULL);
        break;
      case 1:
        v = 1703400000.0 + static_cast<double>(random() % 100000000) * 1e-6;
        break;
      default:
        v = std::bit_cast<float>(static_cast<std::uint32_t>(random() % 0x7F800000));
        break;
    }
    if (random() % 2) v = -v;
    const std::string text = XText(v);
    double back = 0.0;
    ASSERT_EQ(ParseNumber(text.data(), text.data() + text.size(), back), text.data() + text.size())
        << text;
    const float narrow = static_cast<float>(v);
    char today[kMaxNumberText];
    const std::string floatText(today, FormatValue(today, narrow));
    float floatBack = 0.0f;
    ParseNumber(floatText.data(), floatText.data() + floatText.size(), floatBack);
    if (static_cast<double>(narrow) == v && floatBack == narrow)
      ASSERT_EQ(text, floatText) << v;
    else
      ASSERT_EQ(back, v) << text;
  }
}

}  // namespace
