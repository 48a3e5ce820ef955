// The string table: strings by id, cut to the caller's buffer without splitting a character.
#include <cstring>
#include <vector>

#include "fixture.h"
#include "platform/resources.h"
#include "test_resources.h"

namespace {

using namespace pmtest;

class ResourcesTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    RegisterTestResources();
  }
};

TEST_F(ResourcesTest, StringsAreLoadedByIdAndCutToTheBuffer) {
  struct Case {
    std::uint32_t id;
    std::size_t buffer;
    const char* text;
  };
  const Case cases[] = {
      {kTitleString, 40, "Tracely Open File"},
      {kLongString, 20, "A title far longer "},  // 19 characters and the zero
      {kUmlautString, 20, "Gr\u00fc\u00dfe"},
      {kUmlautString, 5, "Gr\u00fc"},  // not half of the "\u00df"
      {kUmlautString, 4, "Gr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<char> buffer(c.buffer, 'x');
    EXPECT_EQ(pm::LoadString(hab, c.id, buffer), static_cast<std::int32_t>(std::strlen(c.text)));
    EXPECT_STREQ(buffer.data(), c.text);
  }
}

TEST_F(ResourcesTest, AMissingStringOrAnotherRegistrationLoadsNothing) {
  char buffer[20] = "old";
  EXPECT_EQ(pm::LoadString(hab, 9999, buffer), 0);
  EXPECT_EQ(pm::GetLastError(hab), pm::MakeErrorId(pm::SEVERITY_ERROR, pm::ERR_RESOURCE_NOT_FOUND));
  pm::RegisterResources({});  // a registration replaces what was there
  EXPECT_EQ(pm::LoadString(hab, kTitleString, buffer), 0);
  EXPECT_EQ(pm::LoadString(hab, kTitleString, std::span<char>()), 0);
}

}  // namespace
