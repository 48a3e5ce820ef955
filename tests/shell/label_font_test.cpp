// Start-up on a machine without fonts (ctest gives fontconfig an empty configuration):
// Qt would draw the scale labels as empty boxes and say nothing, so start-up says it.
#include <gtest/gtest.h>

#include <vector>

#include "tests/shell/tracely_fixture.h"

namespace {

using LabelFontTest = tracelytest::TracelyFixture;

TEST_F(LabelFontTest, AStartWithoutAnyFontSaysSo) {
  EXPECT_EQ(capture.Messages(),
            (std::vector<ShownMessage>{
                {"Main", "No font for the scale labels: install fonts-dejavu-core"}}));
}

}  // namespace
