#include "dialogs/dialog_items.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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
  EXPECT_EQ(FormatField(-123456.789f), "-123456.789");
  EXPECT_EQ(FormatField(3.0e38f).size(), 43u);  // never cut
}

TEST(DialogItems, NumbersAreTakenAsSscanfTakesThemFromTheStartOfTheText) {
  struct Case {
    const char* text;
    bool isFloat;
    bool converted;
    double value;
  };
  const Case cases[] = {
      {"    0.000", true, true, 0.0},
      {"12.5xyz", true, true, 12.5},
      {"-.5e1", true, true, -5.0},
      {"+7", true, true, 7.0},
      {"1,5", true, true, 1.0},  // a decimal comma is no part of a number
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
      float value = -1.0f;
      EXPECT_EQ(ScanFloat(c.text, value), c.converted);
      EXPECT_EQ(value, c.converted ? static_cast<float>(c.value) : -1.0f);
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
