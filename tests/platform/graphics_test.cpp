// Drawing through the three kinds of presentation space, regions and their errors,
// bitmaps and bit-block transfers, strings and boxes.
#include <functional>
#include <vector>

#include "fixture.h"
#include "platform/graphics.h"
#include "platform/probe.h"

namespace {

using namespace pmtest;
using pm::probe::SurfacePixel;

// Draws through presentation spaces and reads single pels back from the client's surface to check
// the result. Before each test the fixture makes a shown frame, one space bound to its client, one
// unbound space and a narrow child window, and paints the client black. A test then sets colour,
// position or clip region on a space, calls a drawing function and compares pels with expected RGB
// values. These settings stay with the space between calls, so the order of calls within a test
// matters. The region tests also use helper threads and judge their results only after those have
// been joined.
class GraphicsTest : public LayerTest {
 protected:
  // The base class must run first, because it opens the connection that the frame and both spaces
  // are made with. The frame is sized before any drawing because Snapshot dereferences each pel
  // from 0 to 399 in both directions.
  void SetUp() override {
    LayerTest::SetUp();
    frame = std::make_unique<Frame>(hab);
    ASSERT_TRUE(pm::SetWindowPos(frame->frame, {}, 0, 0, 400, 400,
                                 pm::SWP_SIZE | pm::SWP_MOVE | pm::SWP_SHOW | pm::SWP_NOREDRAW));
    client = frame->client;
    hpsClient = pm::CreatePS(hab, pm::OpenWindowDC(client), {0, 0}, pm::PU_PELS | pm::GPIA_ASSOC);
    // No device context is given here, so this space has nothing to draw on. Regions are still
    // created through it and then used through the client's space.
    hpsPaint = pm::CreatePS(hab, {}, {800, 600}, pm::PU_PELS);
    ASSERT_TRUE(hpsClient && hpsPaint);
    // Black is the baseline: a later check for 0x000000 means that nothing was drawn on that pel.
    pm::FillRect(hpsClient, {0, 0, 400, 400}, pm::CLR_BLACK);
    // A 20-pel wide child along the left edge, like the vertical scale.
    yScale = pm::CreateWindow(client, "TestClient", "", pm::WS_VISIBLE, 0, 0, 20, 400, client,
                              pm::HWND_TOP, 1);
    ASSERT_TRUE(yScale);
  }
  // Collects the pels row by row from y 0, so pel (x, y) lies at index y * 400 + x; (5, 2) is
  // entry 805. Two snapshots are equal only if all 160000 pels are.
  std::vector<std::uint32_t> Snapshot() {
    std::vector<std::uint32_t> pels;
    for (std::int32_t y = 0; y < 400; ++y) {
      for (std::int32_t x = 0; x < 400; ++x) pels.push_back(*SurfacePixel(client, {x, y}));
    }
    return pels;
  }
  std::unique_ptr<Frame> frame;
  pm::Hwnd client;
  pm::Hwnd yScale;
  pm::Hps hpsClient;
  pm::Hps hpsPaint;
};

TEST_F(GraphicsTest, ColourIndexesDrawTheirTableColours) {
  struct Case {
    std::int32_t index;
    std::uint32_t rgb;
  };
  const Case cases[] = {
      {pm::CLR_BLUE, 0x0000FF},     {pm::CLR_RED, 0xFF0000},       {pm::CLR_PINK, 0xFF00FF},
      {pm::CLR_GREEN, 0x00FF00},    {pm::CLR_CYAN, 0x00FFFF},      {pm::CLR_YELLOW, 0xFFFF00},
      {pm::CLR_DARKGRAY, 0x808080}, {pm::CLR_DARKBLUE, 0x000080},  {pm::CLR_DARKRED, 0x800000},
      {pm::CLR_DARKPINK, 0x800080}, {pm::CLR_DARKGREEN, 0x008000}, {pm::CLR_WHITE, 0xFFFFFF},
      {pm::CLR_BLACK, 0x000000}};
  // Each colour gets its own row, 10, 12 and so on up to 34 for the thirteenth, so a check cannot
  // read a line left by an earlier case.
  std::int32_t y = 10;
  for (const Case& c : cases) {
    ASSERT_TRUE(pm::SetColor(hpsClient, c.index));
    EXPECT_EQ(pm::QueryColor(hpsClient), c.index);
    pm::Move(hpsClient, {100, y});
    pm::Line(hpsClient, {200, y});
    EXPECT_EQ(SurfacePixel(client, {150, y}), c.rgb) << c.index;
    y += 2;
  }
  // An index outside the table is refused, and the reason is read from the connection straight
  // afterwards, before another call can replace it.
  EXPECT_FALSE(pm::SetColor(hpsClient, 16));
  EXPECT_EQ(pm::ErrorCode(pm::GetLastError(hab)), pm::ERR_INVALID_COLOR);
}

TEST_F(GraphicsTest, LinesLightBothEndsAndAPointLineItsPel) {
  pm::SetColor(hpsClient, pm::CLR_GREEN);
  pm::Move(hpsClient, {30, 40});
  // Start and end are the same point, so the line has no length and must still light exactly that
  // one pel.
  pm::Line(hpsClient, {30, 40});
  EXPECT_EQ(SurfacePixel(client, {30, 40}), 0x00FF00u);
  EXPECT_EQ(SurfacePixel(client, {31, 40}), 0x000000u);
  pm::Line(hpsClient, {60, 50});  // from the current position, which the last line left
  EXPECT_EQ(SurfacePixel(client, {60, 50}), 0x00FF00u);
  // The line runs 30 across and 10 up from (30, 40), so halfway, at x 45, it is at y 40 + 5 = 45.
  EXPECT_EQ(SurfacePixel(client, {45, 45}), 0x00FF00u);
}

TEST_F(GraphicsTest, AChildsSpaceClipsToTheChildButTheClientsDoesNot) {
  // The child sits at the client's origin, so both use the same coordinates. The line asks for x 0
  // to 100, but the child is 20 wide: 19 is its last column and 20 already belongs to the client
  // alone.
  const pm::Hps child = pm::GetPS(yScale);
  pm::SetColor(child, pm::CLR_WHITE);
  pm::Move(child, {0, 5});
  pm::Line(child, {100, 5});
  EXPECT_EQ(SurfacePixel(client, {19, 5}), 0xFFFFFFu);
  EXPECT_EQ(SurfacePixel(client, {20, 5}), 0x000000u);
  // A label wider than the child is cut at its edge.
  ASSERT_TRUE(pm::SetPresParam(yScale, pm::PP_FONTNAMESIZE, "8.Helv"));
  pm::SetColor(child, pm::CLR_GREEN);
  pm::Move(child, {0, 100});
  ASSERT_TRUE(pm::CharString(child, "1234567"));
  // Counts green pels in the child. Without this count the test would also pass if no text were
  // drawn at all, since the columns from 20 on would be black then too.
  int inside = 0;
  for (std::int32_t y = 90; y < 120; ++y) {
    for (std::int32_t x = 0; x < 60; ++x) {
      const std::uint32_t pel = *SurfacePixel(client, {x, y});
      if (x >= 20) {
        ASSERT_EQ(pel, 0x000000u) << x << "," << y;
      }
      if (pel == 0x00FF00u) ++inside;
    }
  }
  EXPECT_GT(inside, 5);
  pm::ReleasePS(child);
  // The client's space draws beneath its children.
  pm::FillRect(hpsClient, {0, 0, 400, 400}, pm::CLR_BLUE);
  // The child's line had turned this pel white, so blue shows that the client's fill reached the
  // area the child covers.
  EXPECT_EQ(SurfacePixel(client, {5, 5}), 0x0000FFu);
}

TEST_F(GraphicsTest, AnUnboundSpaceTakesEveryCallAndChangesNoPel) {
  const std::vector<std::uint32_t> before = Snapshot();
  EXPECT_TRUE(pm::SetColor(hpsPaint, pm::CLR_GREEN));
  // The space keeps its attributes even though it has no surface, so the colour reads back as set.
  EXPECT_EQ(pm::QueryColor(hpsPaint), pm::CLR_GREEN);
  EXPECT_TRUE(pm::Move(hpsPaint, {10, 10}));
  EXPECT_TRUE(pm::Line(hpsPaint, {300, 300}));
  EXPECT_TRUE(pm::Box(hpsPaint, pm::DRO_OUTLINE, {120, 30}, 4, 4));
  EXPECT_TRUE(pm::FillRect(hpsPaint, {0, 0, 400, 400}, pm::CLR_RED));
  EXPECT_TRUE(pm::CharString(hpsPaint, "0.5"));
  EXPECT_TRUE(pm::SetMix(hpsPaint, pm::FM_OVERPAINT));
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(GraphicsTest, RegionErrorsHaveTheirIdentities) {
  // The region stays selected in hpsClient while all the cases run, because two of them rely on it
  // being a clip region. Each case must fail without changing that.
  const pm::Hrgn clip = pm::CreateRegion(hpsPaint, std::vector<pm::RectL>{{0, 0, 5, 5}});
  pm::Hrgn previous;
  ASSERT_EQ(pm::SetClipRegion(hpsClient, clip, &previous), pm::RegionKind::Rect);
  EXPECT_FALSE(previous);
  // The handle is kept after its region is destroyed, to give the cases a handle that was once
  // valid.
  const pm::Hrgn gone = pm::CreateRegion(hpsPaint, {});
  ASSERT_TRUE(pm::DestroyRegion(hpsPaint, gone));
  pm::RectL box;
  struct Case {
    const char* what;
    std::function<bool()> fails;
    std::uint16_t code;
  };
  const Case cases[] = {
      {"destroy a clip region", [&] { return !pm::DestroyRegion(hpsClient, clip); },
       pm::ERR_REGION_IS_CLIP},
      {"destroy it twice", [&] { return !pm::DestroyRegion(hpsPaint, gone); },
       pm::ERR_INVALID_HRGN},
      {"query a gone region",
       [&] { return pm::QueryRegionBox(hpsPaint, gone, &box) == pm::RegionKind::Error; },
       pm::ERR_INVALID_HRGN},
      {"invalid space",
       [&] { return pm::QueryRegionBox(pm::Hps{777777}, clip, &box) == pm::RegionKind::Error; },
       pm::ERR_INVALID_HPS},
      {"select a clip region twice",
       [&] { return pm::SetClipRegion(hpsPaint, clip, &previous) == pm::RegionKind::Error; },
       pm::ERR_REGION_IS_CLIP},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.fails()) << c.what;
    // Compares the whole error id, severity as well as code, and does so before the next case
    // makes another call.
    EXPECT_EQ(pm::GetLastError(hab), pm::MakeErrorId(pm::SEVERITY_ERROR, c.code)) << c.what;
  }
  // An empty handle deselects the region and hands the old one back through previous. Only then
  // can it be destroyed.
  ASSERT_EQ(pm::SetClipRegion(hpsClient, {}, &previous), pm::RegionKind::Rect);
  EXPECT_EQ(previous, clip);
  EXPECT_TRUE(pm::DestroyRegion(hpsClient, clip));  // deselected: the caller's again
}

TEST_F(GraphicsTest, AClipRegionClipsDrawing) {
  const std::vector<pm::RectL> rects{{10, 10, 20, 20}, {50, 50, 60, 60}};
  const pm::Hrgn clip = pm::CreateRegion(hpsPaint, rects);
  pm::Hrgn previous;
  ASSERT_EQ(pm::SetClipRegion(hpsClient, clip, &previous), pm::RegionKind::Complex);
  pm::FillRect(hpsClient, {0, 0, 400, 400}, pm::CLR_RED);
  EXPECT_EQ(SurfacePixel(client, {15, 15}), 0xFF0000u);
  EXPECT_EQ(SurfacePixel(client, {55, 55}), 0xFF0000u);
  // This pel lies between the two rectangles but inside the box around both, so clipping to that
  // box alone would wrongly paint it red.
  EXPECT_EQ(SurfacePixel(client, {30, 30}), 0x000000u);
  // The right edge is not part of a rectangle: 10 to 20 covers columns 10 to 19.
  EXPECT_EQ(SurfacePixel(client, {20, 15}), 0x000000u);
}

// A region made for the unbound space on one thread is queried and destroyed through the
// window's space on another, as a paint request's region is.
TEST_F(GraphicsTest, ARegionServesEverySpaceOnEveryThread) {
  const std::vector<pm::RectL> rects{{0, 0, 10, 10}, {30, 5, 40, 20}};
  const pm::Hrgn rgn = pm::CreateRegion(hpsPaint, rects);
  pm::RegionKind kind = pm::RegionKind::Error;
  pm::RectL box;
  bool destroyed = false;
  {
    // The inner block ends the helper's life, which joins its thread, so kind, box and destroyed
    // are complete when checked. Their starting values are failures, so a call that never ran
    // would be noticed.
    Helper drawing(
        [&, ps = hpsClient](pm::Hab) {
          kind = pm::QueryRegionBox(ps, rgn, &box);
          destroyed = pm::DestroyRegion(ps, rgn);
        },
        false);
  }
  EXPECT_EQ(kind, pm::RegionKind::Complex);
  // The box encloses both rectangles: the smallest left and bottom are 0 and 0, the largest right
  // and top 40 and 20.
  EXPECT_EQ(box, (pm::RectL{0, 0, 40, 20}));
  EXPECT_TRUE(destroyed);
}

// Two threads using one region at once: each call either has the region or fails at once
// with ERR_REGION_LOCKED, and the region is never torn.
TEST_F(GraphicsTest, ARegionInUseByAnotherThreadIsLockedNotTorn) {
  // The region starts empty, so a query may find it empty, holding the 10 by 10 rectangle, or
  // locked. The threads count anything else they detect, and the total is checked once both have
  // ended.
  const pm::Hrgn rgn = pm::CreateRegion(hpsPaint, {});
  std::atomic<int> wrongErrors{0};
  auto hammer = [&] {
    return [&](pm::Hab h) {
      const pm::Hps ps = pm::CreatePS(h, {}, {100, 100}, pm::PU_PELS);
      for (int i = 0; i < 2000; ++i) {
        pm::RectL box;
        const pm::RegionKind k = pm::QueryRegionBox(ps, rgn, &box);
        // Read through the thread's own connection and before QueryUpdateRegion, whose own outcome
        // could otherwise be mistaken for the query's.
        const pm::ErrorId e = pm::GetLastError(h);
        if (k == pm::RegionKind::Error && pm::ErrorCode(e) != pm::ERR_REGION_LOCKED) ++wrongErrors;
        if (k == pm::RegionKind::Rect && box != pm::RectL{0, 0, 10, 10}) ++wrongErrors;
        pm::QueryUpdateRegion(frame->client, rgn);  // refills it with the same rectangle
      }
    };
  };
  const pm::RectL ten{0, 0, 10, 10};
  // Done before the threads start, so that each refill finds the same update rectangle. The main
  // thread dispatches no messages until both are joined, so no paint is handled meanwhile.
  pm::InvalidateRect(client, &ten, false);
  {
    Helper a(hammer(), false);
    Helper b(hammer(), false);
  }
  EXPECT_EQ(wrongErrors.load(), 0);
}

TEST_F(GraphicsTest, BitBltSavesAndRestoresThePelsBeneathAWindow) {
  const pm::Hps hpsMemory = pm::CreatePS(hab, pm::OpenMemoryDC(hab), {0, 0},
                                         pm::PU_PELS | pm::GPIT_MICRO | pm::GPIA_ASSOC);
  std::int32_t formats[2] = {};
  ASSERT_TRUE(pm::QueryDeviceBitmapFormats(hpsMemory, formats));
  EXPECT_EQ(formats[0], 1);
  EXPECT_EQ(formats[1], 32);
  pm::BitmapInfoHeader header;
  header.width = 800;
  header.height = 600;
  // The first format value is the number of planes and the second the bits per pel, so the bitmap
  // matches what the device reports.
  header.planes = static_cast<std::uint16_t>(formats[0]);
  header.bitCount = static_cast<std::uint16_t>(formats[1]);
  const pm::Hbm save = pm::CreateBitmap(hpsMemory, header);
  ASSERT_TRUE(save);
  EXPECT_EQ(pm::probe::BitmapPixel(save, {0, 0}), 0x000000u);
  EXPECT_FALSE(pm::SetBitmap(hpsMemory, save));  // none was selected before

  // Stripes under a 20 by 400 window at x 100.
  for (std::int32_t y = 0; y < 400; y += 4)
    pm::FillRect(hpsClient, {0, y, 400, y + 2}, pm::CLR_CYAN);
  const pm::Hps ps = pm::GetPS(client);
  // The points are the target's lower left and upper right corners, then the source's lower left.
  // Client columns 100 to 119 thus land in bitmap columns 0 to 19, and bitmap pel (5, 0) comes
  // from client pel (105, 0).
  const pm::PointL saveAt[] = {{0, 0}, {20, 400}, {100, 0}};
  ASSERT_TRUE(pm::BitBlt(hpsMemory, ps, saveAt, pm::ROP_SRCCOPY, pm::BBO_IGNORE));
  EXPECT_EQ(pm::probe::BitmapPixel(save, {5, 0}), 0x00FFFFu);
  EXPECT_EQ(pm::probe::BitmapPixel(save, {5, 2}), 0x000000u);
  // Wipes out the stripes, so any cyan seen later can only have come from the saved bitmap.
  pm::FillRect(hpsClient, {0, 0, 400, 400}, pm::CLR_RED);
  const pm::PointL restoreAt[] = {{100, 0}, {120, 400}, {0, 0}};
  ASSERT_TRUE(pm::BitBlt(ps, hpsMemory, restoreAt, pm::ROP_SRCCOPY, pm::BBO_IGNORE));
  pm::ReleasePS(ps);
  // Eight rows cover two periods of the stripes: 0, 1, 4 and 5 are cyan, the others black.
  for (std::int32_t y = 0; y < 8; ++y) {
    EXPECT_EQ(SurfacePixel(client, {110, y}), y % 4 < 2 ? 0x00FFFFu : 0x000000u) << y;
  }
  // Columns 120 and 99 lie just outside the restored strip on either side and must keep the red.
  EXPECT_EQ(SurfacePixel(client, {120, 0}), 0xFF0000u);
  EXPECT_EQ(SurfacePixel(client, {99, 0}), 0xFF0000u);

  const pm::Hps other = pm::CreatePS(hab, pm::OpenMemoryDC(hab), {0, 0}, pm::PU_PELS);
  // The bitmap is still selected in hpsMemory, and a bitmap can be selected in only one space at a
  // time.
  EXPECT_EQ(pm::SetBitmap(other, save), pm::HBM_ERROR);
  EXPECT_EQ(pm::ErrorCode(pm::GetLastError(hab)), pm::ERR_BITMAP_IN_USE);
  const pm::PointL stretch[] = {{0, 0}, {10, 10}, {0, 0}, {5, 5}};
  EXPECT_FALSE(pm::BitBlt(hpsMemory, ps, stretch, pm::ROP_SRCCOPY, pm::BBO_IGNORE));
}

// Text is taken as UTF-8, and bytes that are not UTF-8 as Latin-1: an e with an accent is
// one character either way, and a cut name's ellipsis is one character, not three.
TEST_F(GraphicsTest, TextIsUtf8WithLatin1ForBytesThatAreNot) {
  ASSERT_TRUE(pm::SetPresParam(client, pm::PP_FONTNAMESIZE, "8.Helv"));
  // Measures how far the position would advance, which is where a following string would start.
  const auto width = [&](std::string_view text) {
    pm::TextBox box;
    EXPECT_TRUE(pm::QueryTextBox(hpsClient, text, &box));
    return box.concat.x;
  };
  EXPECT_EQ(width("caf\xC3\xA9"), width("caf\xE9"));
  EXPECT_LT(width("\xE2\x80\xA6"), width("...") + width("."));
}

TEST_F(GraphicsTest, TextBoxesDescribeWhatCharStringDraws) {
  ASSERT_GT(pm::QueryFonts(hpsClient, "Helv"), 0);
  ASSERT_TRUE(pm::SetPresParam(client, pm::PP_FONTNAMESIZE, "8.Helv"));
  EXPECT_FALSE(pm::SetPresParam(client, pm::PP_FONTNAMESIZE, "Helv"));
  pm::TextBox box;
  ASSERT_TRUE(pm::QueryTextBox(hpsClient, "0.5", &box));
  const std::int32_t width = box.bottomRight.x;
  EXPECT_GT(width, 5);
  // This amounts to saying that the box starts at x 0, relative to the current position.
  EXPECT_EQ(box.bottomLeft.x - box.bottomRight.x, -width);
  EXPECT_EQ(box.concat, (pm::PointL{width, 0}));
  EXPECT_GT(box.topLeft.y, 4);
  EXPECT_LE(box.bottomLeft.y, 0);
  ASSERT_TRUE(pm::SetCharDirection(hpsClient, pm::CHDIRN_LEFTRIGHT));
  pm::SetColor(hpsClient, pm::CLR_GREEN);
  pm::Move(hpsClient, {100, 50});
  ASSERT_TRUE(pm::CharString(hpsClient, "0.5"));
  int lit = 0;
  // The scanned area reaches beyond the text on every side of its start at (100, 50), so green
  // pels outside the measured box are caught. The box is relative to that start, hence the added
  // offsets.
  for (std::int32_t y = 30; y < 80; ++y) {
    for (std::int32_t x = 80; x < 160; ++x) {
      if (*SurfacePixel(client, {x, y}) != 0x00FF00u) continue;
      ++lit;
      EXPECT_TRUE(x >= 100 && x < 100 + width && y >= 50 + box.bottomLeft.y &&
                  y < 50 + box.topLeft.y)
          << x << "," << y;
    }
  }
  EXPECT_GT(lit, 5);
  // The position moved to the end of the string.
  pm::Line(hpsClient, {100 + width, 50});
  EXPECT_EQ(SurfacePixel(client, {100 + width, 50}), 0x00FF00u);
}

TEST_F(GraphicsTest, BoxesHaveRoundedCornersAndFarOffEdgesClipExactly) {
  pm::SetColor(hpsClient, pm::CLR_GREEN);
  pm::Move(hpsClient, {40, 40});
  ASSERT_TRUE(pm::Box(hpsClient, pm::DRO_OUTLINE, {80, 60}, 4, 4));
  // One pel from the middle of each side. Both corner points belong to the box, so column 80 and
  // row 60 are lit while 81 is not.
  for (pm::PointL edge : {pm::PointL{60, 40}, {60, 60}, {40, 50}, {80, 50}}) {
    EXPECT_EQ(SurfacePixel(client, edge), 0x00FF00u) << edge.x << "," << edge.y;
  }
  EXPECT_EQ(SurfacePixel(client, {60, 50}), 0x000000u);  // outline only
  EXPECT_EQ(SurfacePixel(client, {40, 40}), 0x000000u);  // the corner is rounded off
  EXPECT_EQ(SurfacePixel(client, {81, 50}), 0x000000u);
  // The box is 4000000000 pels wide, more than a signed 32-bit number holds, so a width worked out
  // in that type would overflow. Its upright sides lie far off the surface, which leaves only rows
  // 100 and 120 to be seen.
  pm::Move(hpsClient, {-2000000000, 100});
  ASSERT_TRUE(pm::Box(hpsClient, pm::DRO_OUTLINE, {2000000000, 120}, 4, 4));
  for (std::int32_t x : {0, 200, 399}) {
    EXPECT_EQ(SurfacePixel(client, {x, 100}), 0x00FF00u) << x;
    EXPECT_EQ(SurfacePixel(client, {x, 120}), 0x00FF00u) << x;
    EXPECT_EQ(SurfacePixel(client, {x, 110}), 0x000000u) << x;
  }
}

}  // namespace
