// The typed helpers of the program's own messages, through a real queue: what a post
// packs the receiver unpacks unchanged, and a post that fails hands nothing over.
#include <gtest/gtest.h>

#include <bit>
#include <memory>

#include "app/client_messages.h"
#include "app/drawing_messages.h"
#include "app/scale_messages.h"
#include "tests/display/layer_fixture.h"

namespace {

using namespace layertest;

// Where a test needs a drawing queue it points App.hmqDraw at the main queue, so one thread both
// posts and takes the messages. Otherwise the handle stays empty.
struct TypedMessagesTest : LayerFixture {
  void TearDown() override {
    // App outlives the test. Clearing the handle here keeps a later test, which counts on having
    // no drawing queue, from posting into the main one.
    App.hmqDraw = pm::Hmq{};
    DrainMain();
    LayerFixture::TearDown();
  }
  // The filter runs from msg to msg, so a different message at the head of the queue is not taken
  // by mistake. PeekMsg does not wait: a post that never arrived fails the expectation at once
  // instead of hanging.
  pm::Qmsg Next(pm::Msg msg) {
    pm::Qmsg m;
    EXPECT_TRUE(pm::PeekMsg(App.habMain, &m, {}, msg, msg, pm::PM_REMOVE));
    EXPECT_EQ(m.msg, msg);
    return m;
  }
};

TEST_F(TypedMessagesTest, TheDrawingThreadUnpacksWhatWasPostedAndOwnsTheRecord) {
  App.hmqDraw = App.hmqMain;
  const pm::Hrgn region = pm::CreateRegion(paintPs, {});
  ASSERT_TRUE(region);
  ASSERT_TRUE(PostPaint(region));
  EXPECT_EQ(PaintRegionOf(Next(UM_PAINT)), region);
  // After a successful post the region belongs to the receiver, whose part the test plays, so the
  // test destroys it.
  pm::DestroyRegion(paintPs, region);

  auto limits = std::make_unique<AxisLimits>(AxisLimits{1, 2, 3, 4, 5, 1, 0, 0});
  // The raw address is kept because limits is empty after the move. Equal addresses below show
  // that the record itself travelled, not a copy.
  const AxisLimits* record = limits.get();
  ASSERT_TRUE(PostScale(std::move(limits)));
  const std::unique_ptr<AxisLimits> taken = TakeScale(Next(UM_SCALE));
  EXPECT_EQ(taken.get(), record);
  EXPECT_EQ(taken->MagX, 5.0f);

  // Both halves of a size are unsigned: a width of 0xFFFF is not -1.
  ASSERT_TRUE(PostClientSize({0xFFFF, 200}));
  const ClientSize size = ClientSizeOf(Next(UM_SIZE));
  EXPECT_EQ(size.width, 0xFFFF);
  EXPECT_EQ(size.height, 200);

  ASSERT_TRUE(PostScroll(50));
  EXPECT_EQ(ScrollPositionOf(Next(UM_SCROLL)), 50);
  ASSERT_TRUE(PostQuit());
  Next(UM_QUIT);
}

TEST_F(TypedMessagesTest, ABandKeepsSignedCornersAndFitYItsFloatsBitForBit) {
  App.hmqDraw = App.hmqMain;
  // A corner at 0,0 and negative ones are a band, not "no band".
  for (const BandCorners& band : {BandCorners{{0, 0}, {0, 0}}, BandCorners{{-5, 300}, {799, -1}},
                                  BandCorners{{-32768, 32767}, {32767, -32768}}}) {
    ASSERT_TRUE(PostBand(band));
    const std::optional<BandCorners> taken = BandOf(Next(UM_BAND));
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->a, band.a);
    EXPECT_EQ(taken->b, band.b);
  }
  ASSERT_TRUE(PostNoBand());
  // An empty optional sets "no band" apart from the band at 0,0 posted above.
  EXPECT_FALSE(BandOf(Next(UM_BAND)));
  for (const FitYLimits fit :
       {FitYLimits{-0.0f, 1e-38f}, FitYLimits{-3.4e38f, 3.4e38f}, FitYLimits{-1.02f, 1.02f}}) {
    ASSERT_TRUE(PostFitY(fit));
    const FitYLimits taken = FitYOf(Next(UM_FITY));
    // Comparing with == would accept 0.0f for -0.0f. The bit patterns also catch a lost sign or
    // the subnormal 1e-38f flushed to zero.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(taken.minY), std::bit_cast<std::uint32_t>(fit.minY));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(taken.maxY), std::bit_cast<std::uint32_t>(fit.maxY));
  }
}

TEST_F(TypedMessagesTest, WithoutADrawingQueueNothingIsHandedOver) {
  const pm::Hrgn region = pm::CreateRegion(paintPs, {});
  EXPECT_FALSE(PostPaint(region));
  EXPECT_TRUE(pm::DestroyRegion(paintPs, region)) << "the region is still the caller's";
  EXPECT_FALSE(PostScale(std::make_unique<AxisLimits>()));  // freed: the leak checker watches
  EXPECT_FALSE(PostClientSize({10, 10}));
  EXPECT_FALSE(PostScroll(1));
  EXPECT_FALSE(PostQuit());
  EXPECT_FALSE(PostBand({}));
  EXPECT_FALSE(PostNoBand());
  EXPECT_FALSE(PostFitY({}));
  pm::Qmsg m;
  // The failed posts must not have landed in the main queue instead.
  EXPECT_FALSE(pm::PeekMsg(App.habMain, &m, {}, UM_PAINT, UM_QUIT, pm::PM_NOREMOVE));
}

TEST_F(TypedMessagesTest, AScaleGetsLentLimitsAndSignedDropPoints) {
  MakeStandIns();
  const AxisLimits limits{-1, -2, 3, 4, 1, 1, 0, 0};
  EXPECT_TRUE(SendScaleTo(App.hwndXScale, limits));
  ASSERT_TRUE(SendDropTo(App.hwndYScale, {-5, 300}));
  EXPECT_TRUE(PostSizeTo(App.hwndXScale));
  // The size is posted, not sent, so it is recorded only once the queue is served.
  ASSERT_TRUE(ServeUntil([] { return gReceived.size() == 3; }));
  EXPECT_EQ(gReceived[0].msg, UM_SCALE);
  EXPECT_EQ(gReceived[0].limits.MinY, -2.0f);
  EXPECT_EQ(gReceived[1].msg, UM_DROP);
  EXPECT_EQ(DropPointOf(gReceived[1].mp1), (pm::PointL{-5, 300}));
  EXPECT_EQ(gReceived[2].msg, UM_SIZE);
  EXPECT_EQ(LentScaleOf(0), nullptr);

  // The window's answer decides what a send returns: with 0 both sends report failure although the
  // window exists.
  gScaleAnswer = 0;
  EXPECT_FALSE(SendScaleTo(App.hwndXScale, limits));
  EXPECT_FALSE(SendDropTo(App.hwndXScale, {0, 0}));
}

TEST_F(TypedMessagesTest, TheClientGetsReadyAndThePickedScale) {
  // App.hmqDraw is still empty here: messages to the client do not need the drawing queue.
  ASSERT_TRUE(PostReady());
  Next(UM_READY);
  ASSERT_TRUE(PostPickUp(1));
  EXPECT_EQ(PickedScaleOf(Next(UM_PICKUP).mp1), 1);
}

}  // namespace
