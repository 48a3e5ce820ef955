/*
 * Runs FitText over a table of texts and widths with a made-up font, so that the expected cuts can
 * be worked out by hand.
 */
#include "app/fit_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A font of 10 pels a character, 20 for "W", the ellipsis one character.
std::int32_t Width(std::string_view text) {
  std::int32_t pels = 0;
  // Bytes of the form 10xxxxxx continue a UTF-8 character and add nothing, so a two-byte character
  // counts 10 pels, not 20.
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) pels += c == 'W' ? 20 : 10;
  return pels;
}

struct FitCase {
  const char* name;
  std::string text;
  std::int32_t room;
  std::string shown;
};

class FitText : public testing::TestWithParam<FitCase> {};

TEST_P(FitText, ShowsTheLongestStartThatFitsWithTheEllipsis) {
  const FitCase& c = GetParam();
  const std::string shown = ::FitText(c.text, c.room, Width);
  EXPECT_EQ(shown, c.shown);
  // A room narrower than the ellipsis still gets it, 10 pels in 3, so the width is not checked
  // there.
  if (c.room >= Width(kEllipsis)) {
    EXPECT_LE(Width(shown), c.room) << shown;
  }
}

// The ellipsis takes its 10 pels first: 49 leaves 39, enough for three characters; 45 leaves 35,
// which holds the a and one W at 30.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitText,
    testing::Values(FitCase{"Empty", "", 0, ""}, FitCase{"FitsExactly", "abcd", 40, "abcd"},
                    FitCase{"OnePelShort", "abcde", 49, "abc\u2026"},
                    FitCase{"WideCharactersCount", "aWWb", 45, "aW\u2026"},
                    FitCase{"SpacesBeforeTheCutGo", "ab  cdef", 50, "ab\u2026"},
                    FitCase{"NeverHalfACharacter", "\u00e4\u00f6\u00fc\u00df", 39,
                            "\u00e4\u00f6\u2026"},
                    FitCase{"RoomForTheEllipsisAlone", "abc", 10, "\u2026"},
                    FitCase{"LessThanTheEllipsis", "abc", 3, "\u2026"},
                    FitCase{"OneCharacterTooWide", "W", 15, "\u2026"}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

}  // namespace
