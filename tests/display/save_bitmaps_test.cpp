// The copies beneath a scale window, on real pels: they put back exactly the pels of
// the record's place at each copy, and nothing beside it.
#include "display/save_bitmaps.h"

#include <gtest/gtest.h>

#include "tests/display/scale_windows_fixture.h"

namespace {

using namespace scaletest;

struct SaveBitmapsTest : ScaleFixture {
  void SetUp() override {
    ScaleFixture::SetUp();
    InitSaveBitmaps();
    PaintPattern(ClientRect());
  }
  ScaleRecord Record(std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy) {
    ScaleRecord r;
    r.xPos = x;
    r.yPos = y;
    r.cx = cx;
    r.cy = cy;
    r.hbmSave = CreateSaveBitmap(cx, cy);
    EXPECT_TRUE(r.hbmSave);
    return r;
  }
  // Paints over the record's place and a margin of 5 pels around it.
  void Scribble(const ScaleRecord& r) {
    ASSERT_TRUE(pm::FillRect(App.hpsClient,
                             {r.xPos - 5, r.yPos - 5, r.xPos + r.cx + 5, r.yPos + r.cy + 5},
                             pm::CLR_WHITE));
  }
  // Restored: the pattern inside the record's place, the scribble in the margin.
  void ExpectRestored(const ScaleRecord& r) {
    const pm::RectL place{r.xPos, r.yPos, r.xPos + r.cx, r.yPos + r.cy};
    EXPECT_TRUE(OffPattern(place).empty()) << Describe(OffPattern(place));
    for (std::int32_t x = r.xPos - 5; x < r.xPos + r.cx + 5; ++x) {
      ASSERT_EQ(Pixel({x, r.yPos - 1}), kWhite) << x;
      ASSERT_EQ(Pixel({x, r.yPos + r.cy}), kWhite) << x;
    }
    for (std::int32_t y = r.yPos; y < r.yPos + r.cy; ++y) {
      ASSERT_EQ(Pixel({r.xPos - 1, y}), kWhite) << y;
      ASSERT_EQ(Pixel({r.xPos + r.cx, y}), kWhite) << y;
    }
  }
};

TEST_F(SaveBitmapsTest, RestoreBeforeTheFirstSavePutsBackTheBlackOfANewBitmap) {
  const ScaleRecord r = Record(30, 40, 100, 20);
  ASSERT_TRUE(RestoreBeneath(App.hwndClient, r));
  for (std::int32_t x = 30; x < 130; x += 7) EXPECT_EQ(Pixel({x, 45}), kBlack) << x;
  EXPECT_EQ(Pixel({29, 45}), *pm::RgbOfColor(PatternColor(29, 45)));
}

// A dragged scale moves its record: every copy goes by the record as it is then.
TEST_F(SaveBitmapsTest, CopiesFollowTheRecordToItsNewPlace) {
  ScaleRecord r = Record(10, 10, 200, 20);
  const pm::PointL places[] = {{10, 10}, {10, 200}, {157, 33}};
  for (const pm::PointL p : places) {
    SCOPED_TRACE(testing::Message() << "at " << p.x << ", " << p.y);
    r.xPos = p.x;
    r.yPos = p.y;
    PaintPattern({p.x - 5, p.y - 5, p.x + r.cx + 5, p.y + r.cy + 5});
    ASSERT_TRUE(SaveBeneath(App.hwndClient, r));
    Scribble(r);
    ASSERT_TRUE(RestoreBeneath(App.hwndClient, r));
    ExpectRestored(r);
  }
}

// The bitmap has the screen's size, so a scale that grew with its client after its
// bitmap was made is still saved and put back whole.
TEST_F(SaveBitmapsTest, AScaleLongerThanItsClientWasAtFirstIsCopiedWhole) {
  ScaleRecord wide = Record(0, 0, kWidth, 20);
  ScaleRecord tall = Record(0, 0, 20, kHeight);
  ASSERT_TRUE(pm::SetWindowPos(App.hwndFrame, {}, 0, 0, 700, 520, pm::SWP_SIZE));
  const pm::RectL grown = ClientRect();
  ASSERT_GT(grown.xRight, kWidth + 200);
  ASSERT_GT(grown.yTop, kHeight + 150);
  wide.cx = grown.xRight - 10;
  wide.xPos = 5;
  wide.yPos = 100;
  tall.cy = grown.yTop - 10;
  tall.xPos = 300;
  tall.yPos = 5;
  for (const ScaleRecord& r : {wide, tall}) {
    PaintPattern(grown);
    ASSERT_TRUE(SaveBeneath(App.hwndClient, r));
    Scribble(r);
    ASSERT_TRUE(RestoreBeneath(App.hwndClient, r));
    ExpectRestored(r);
  }
}

// Each scale's pels stay its own: a copy whose bitmap cannot be selected fails
// instead of going through the bitmap selected before, which another scale keeps.
TEST_F(SaveBitmapsTest, ACopyWithABitmapThatCannotBeSelectedFailsAndTouchesNoOtherBitmap) {
  const ScaleRecord kept = Record(50, 50, 100, 20);
  ASSERT_TRUE(SaveBeneath(App.hwndClient, kept));
  ScaleRecord broken = Record(200, 200, 100, 20);
  for (const pm::Hbm bad : {pm::Hbm{}, pm::Hbm{0x7FFFFFF0}}) {
    broken.hbmSave = bad;
    ASSERT_TRUE(pm::FillRect(App.hpsClient, {200, 200, 300, 220}, pm::CLR_WHITE));
    EXPECT_FALSE(SaveBeneath(App.hwndClient, broken));
    EXPECT_FALSE(RestoreBeneath(App.hwndClient, broken));
    EXPECT_EQ(Pixel({250, 210}), kWhite);
  }
  Scribble(kept);
  ASSERT_TRUE(RestoreBeneath(App.hwndClient, kept));
  ExpectRestored(kept);
}

}  // namespace
