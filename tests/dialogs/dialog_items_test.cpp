/*
 * Checks the conversions between numbers and the text of entry fields. FormatField gives a fixed
 * three decimals, FormatExactField adds digits where three would change the value, and the Scan
 * functions read a number from the start of a text and report whether there was one. The exact
 * format is tested together with ScanDouble, since its promise is that the pair returns the same
 * double.
 */
#include "dialogs/dialog_items.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

TEST(DialogItems, FieldsShowThreeDecimalsRightAlignedInNineCharacters) {
  EXPECT_EQ(FormatField(0.0f), "    0.000");
  EXPECT_EQ(FormatField(100.0f), "  100.000");
  EXPECT_EQ(FormatField(-2.0f), "   -2.000");
  // Rounded from the float's exact value, as printf rounds it in the C locale.
  for (const float v : {2.0005f, 0.0625f, -1.0005f, 1e-4f, 16777216.5f}) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%9.3f", static_cast<double>(v));
    EXPECT_EQ(FormatField(v), expected) << v;
  }
  // Nine is a least width, so longer numbers simply run past it.
  EXPECT_EQ(FormatField(-123456.789f), "-123456.789");
  // 39 digits before the point, the point and three decimals make 43.
  EXPECT_EQ(FormatField(3.0e38f).size(), 43u);  // never cut
}

// X fields: "%9.3f" only where it reads back as the same double.
TEST(DialogItems, XFieldsShowThreeDecimalsOnlyWhereTheTextReadsBackExactly) {
  struct Case {
    double value;
    const char* text;
  };
  // Near 1.7e9 neighbouring doubles lie about 2.4e-7 apart, so "1703400000.100" already reads back
  // as the same double, but .0001 needs its fourth decimal. A 0.0625 cut to three decimals would
  // read back as another number.
  const Case cases[] = {
      {0.0, "    0.000"},
      {-2.0, "   -2.000"},
      {19.95, "   19.950"},  // the nearest double to 19.95 reads back from "19.950"
      {1703400000.125, "1703400000.125"},
      {1703400000.1, "1703400000.100"},
      {1703400000.0001, "1703400000.0001"},
      {0.0625, "   0.0625"},
      {1e-10, "    1e-10"},
      {static_cast<double>(0.1f), "0.10000000149011612"},
      {-0.0, "   -0.000"},
      {std::numeric_limits<double>::infinity(), "      inf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatExactField(c.value), c.text);
    double back = 1.0;
    ASSERT_TRUE(ScanDouble(FormatExactField(c.value), back));
    // Comparing bytes tells -0.0 from 0.0, which == would treat as equal.
    EXPECT_EQ(std::memcmp(&back, &c.value, sizeof back), 0) << back;
  }
  double back = 0.0;
  // NaN does not equal itself, so it is tested apart from the table and just for being NaN.
  ASSERT_TRUE(ScanDouble(FormatExactField(std::nan("")), back));
  EXPECT_TRUE(std::isnan(back));
}

TEST(DialogItems, NumbersAreTakenAsSscanfTakesThemFromTheStartOfTheText) {
  struct Case {
    const char* text;
    bool isFloat;
    bool converted;
    double value;
  };
  // Integers beyond 32 bits stop at the nearest limit, so 99999999999 gives 2147483647 and still
  // counts as converted.
  const Case cases[] = {
      {"    0.000", true, true, 0.0},
      {"12.5xyz", true, true, 12.5},
      {"-.5e1", true, true, -5.0},
      {"+7", true, true, 7.0},
      {"1,5", true, true, 1.0},  // a decimal comma is no part of a number
      {"1703400000.125", true, true, 1703400000.125},
      {"abc", true, false, 0},
      {"", true, false, 0},
      {"  ", true, false, 0},
      {"3abc", false, true, 3},
      {"2.5", false, true, 2},
      {" -4", false, true, -4},
      {"+-3", false, false, 0},
      {"99999999999", false, true, 2147483647},
      {"-99999999999999999999999", false, true, -2147483648.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.isFloat) {
      // The -1 must survive a failed scan: a caller's value is left alone when the text holds no
      // number.
      float value = -1.0f;
      EXPECT_EQ(ScanFloat(c.text, value), c.converted);
      EXPECT_EQ(value, c.converted ? static_cast<float>(c.value) : -1.0f);
      double exact = -1.0;
      EXPECT_EQ(ScanDouble(c.text, exact), c.converted);
      EXPECT_EQ(exact, c.converted ? c.value : -1.0);
    } else {
      std::int32_t value = -1;
      EXPECT_EQ(ScanInt(c.text, value), c.converted);
      EXPECT_EQ(value, c.converted ? static_cast<std::int32_t>(c.value) : -1);
    }
  }
  float value = 0;
  ASSERT_TRUE(ScanFloat("inf", value));
  EXPECT_TRUE(std::isinf(value));
}

}  // namespace
