// Update regions, paint messages, synchronous paints, scrolling and presenting.
#include <atomic>
#include <vector>

#include "fixture.h"
#include "platform/graphics.h"
#include "platform/probe.h"

namespace {

using namespace pmtest;

// Tests invalidate windows and follow what comes of it: update regions, WM_PAINT messages, pixels
// on the window's surface and what the Qt window presents. PaintingProc records paints in globals,
// which SetUp resets, and gValidate decides whether a paint also validates. Messages are fetched
// and dispatched by hand where the order of paints matters, while synchronous-paint windows are
// painted with no message loop. Helper threads invalidate or draw while the main thread waits in a
// call that keeps the windows served.
constexpr pm::Msg UM_A = pm::WM_USER + 1;

std::atomic<int> gPaints{0};
// While false, PaintingProc returns before the default procedure, so the window stays invalid and
// WM_PAINT comes again.
std::atomic<bool> gValidate{true};
std::vector<pm::Hwnd> gPainted;  // main thread only

// Records the paint, then lets the default procedure validate the window unless gValidate is off.
// Both painting classes and the frame's client use it, so gPaints is a total over all of them and
// gPainted tells them apart.
pm::MResult PaintingProc(pm::Hwnd hwnd, pm::Msg msg, pm::MParam mp1, pm::MParam mp2) {
  if (msg == pm::WM_PAINT) {
    ++gPaints;
    gPainted.push_back(hwnd);
    if (!gValidate) return 0;
  }
  return pm::DefWindowProc(hwnd, msg, mp1, mp2);
}

class PaintingTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    gPaints = 0;
    gValidate = true;
    gPainted.clear();
    ASSERT_TRUE(pm::RegisterClass(hab, "Painting", &PaintingProc, 0, 0));
    ASSERT_TRUE(pm::RegisterClass(hab, "SyncPainting", &PaintingProc, pm::CS_SYNCPAINT, 0));
    frame = std::make_unique<Frame>(hab, &PaintingProc);
    // SWP_NOREDRAW shows the frame without invalidating it, so a test starts with nothing to paint
    // and a count of zero.
    ASSERT_TRUE(pm::SetWindowPos(frame->frame, {}, 0, 0, 400, 400,
                                 pm::SWP_SIZE | pm::SWP_MOVE | pm::SWP_SHOW | pm::SWP_NOREDRAW));
    client = frame->client;
  }
  // Makes a presentation space of 400 by 400 pels with no device context. The tests need it for
  // creating and measuring regions, not for drawing.
  pm::Hps PaintPs() {
    const pm::Hps ps = pm::CreatePS(hab, {}, {400, 400}, pm::PU_PELS);
    EXPECT_TRUE(ps);
    return ps;
  }
  std::unique_ptr<Frame> frame;
  pm::Hwnd client;
};

TEST_F(PaintingTest, PaintComesAfterPostedMessagesAndOnlyUntilValid) {
  ASSERT_TRUE(pm::InvalidateRect(client, nullptr, false));
  // Posted after the invalidation and yet fetched first, as WM_PAINT waits until no posted message
  // is left.
  ASSERT_TRUE(pm::PostQueueMsg(hmq, UM_A, 0, 0));
  pm::Qmsg m;
  ASSERT_TRUE(pm::GetMsg(hab, &m, {}, 0, 0));
  EXPECT_EQ(m.msg, UM_A);
  gValidate = false;
  for (int i = 0; i < 2; ++i) {  // not validated: asked for again
    ASSERT_TRUE(pm::GetMsg(hab, &m, {}, 0, 0));
    EXPECT_EQ(m.msg, pm::WM_PAINT);
    EXPECT_EQ(m.hwnd, client);
    pm::DispatchMsg(hab, m);
  }
  // Two paints went by without validation. The third one validates, which gives the total of 3 and
  // leaves the queue empty.
  gValidate = true;
  ASSERT_TRUE(pm::GetMsg(hab, &m, {}, 0, 0));
  pm::DispatchMsg(hab, m);  // the default procedure validates
  EXPECT_FALSE(pm::PeekMsg(hab, &m, {}, 0, 0, pm::PM_NOREMOVE));
  EXPECT_EQ(gPaints.load(), 3);
}

TEST_F(PaintingTest, UpdateRegionGrowsWithInvalidationAndShrinksWithValidation) {
  const pm::Hwnd child =
      pm::CreateWindow(client, "Painting", "", 0, 100, 100, 50, 50, client, pm::HWND_TOP, 0);
  const pm::Hps ps = PaintPs();
  const pm::Hrgn rgn = pm::CreateRegion(ps, {});
  // The two rectangles don't touch, so together they make a Complex region. The second one
  // overlaps the child, which covers 100 to 150 both ways.
  const pm::RectL a{10, 10, 50, 50}, b{120, 120, 200, 200};
  pm::RectL box;
  ASSERT_TRUE(pm::InvalidateRect(client, &a, false));
  EXPECT_EQ(pm::QueryUpdateRegion(client, rgn), pm::RegionKind::Rect);
  pm::QueryRegionBox(ps, rgn, &box);
  EXPECT_EQ(box, a);
  ASSERT_TRUE(pm::InvalidateRect(client, &b, false));
  EXPECT_EQ(pm::QueryUpdateRegion(client, rgn), pm::RegionKind::Complex);
  EXPECT_EQ(pm::QueryUpdateRegion(child, rgn), pm::RegionKind::Null);  // children left out
  // The same rectangle again adds nothing to the client's region, but true carries the
  // invalidation into the children.
  ASSERT_TRUE(pm::InvalidateRect(client, &b, true));
  EXPECT_EQ(pm::QueryUpdateRegion(child, rgn), pm::RegionKind::Rect);
  pm::QueryRegionBox(ps, rgn, &box);
  // Moved by the child's origin of 100,100, b becomes 20,20 to 100,100, and the child's size of 50
  // cuts it to 20,20 to 50,50.
  EXPECT_EQ(box, (pm::RectL{20, 20, 50, 50}));  // the child's part, in its own pels
  const pm::Hrgn first = pm::CreateRegion(ps, std::vector<pm::RectL>{a});
  ASSERT_TRUE(pm::ValidateRegion(client, first, false));
  // With the first rectangle taken out of the region, one is left, so the kind falls back from
  // Complex to Rect.
  EXPECT_EQ(pm::QueryUpdateRegion(client, rgn), pm::RegionKind::Rect);
  pm::QueryRegionBox(ps, rgn, &box);
  EXPECT_EQ(box, b);
  // A null region stands for the whole window, and true validates the children too.
  ASSERT_TRUE(pm::ValidateRegion(client, {}, true));
  EXPECT_EQ(pm::QueryUpdateRegion(client, rgn), pm::RegionKind::Null);
  EXPECT_EQ(pm::QueryUpdateRegion(child, rgn), pm::RegionKind::Null);
}

TEST_F(PaintingTest, InvalidatingFromAnotherThreadWakesTheWindowsThread) {
  // Nothing is posted, so GetMsg can return here just because of the invalidation.
  Helper other([c = client](pm::Hab) { pm::InvalidateRect(c, nullptr, false); }, false);
  pm::Qmsg m;
  ASSERT_TRUE(pm::GetMsg(hab, &m, {}, 0, 0));
  EXPECT_EQ(m.msg, pm::WM_PAINT);
  EXPECT_EQ(m.hwnd, client);
}

TEST_F(PaintingTest, BeginPaintClipsToTheUpdateRegionAndValidates) {
  const pm::Hps whole = pm::GetPS(client);
  // Paints everything black first, so that pels which the clipped red fill must not touch have a
  // known colour.
  ASSERT_TRUE(pm::FillRect(whole, {0, 0, 400, 400}, pm::CLR_BLACK));
  const pm::RectL part{10, 20, 30, 40};
  pm::InvalidateRect(client, &part, false);
  pm::RectL box;
  const pm::Hps ps = pm::BeginPaint(client, {}, &box);
  ASSERT_TRUE(ps);
  EXPECT_EQ(box, part);
  // Asks for the whole window on purpose: the clipping alone has to hold the red inside part.
  ASSERT_TRUE(pm::FillRect(ps, {0, 0, 400, 400}, pm::CLR_RED));
  EXPECT_TRUE(pm::EndPaint(ps));
  // The first call ended the paint, so a second one with the same handle is refused.
  EXPECT_FALSE(pm::EndPaint(ps));
  EXPECT_EQ(pm::probe::SurfacePixel(client, {10, 20}), 0xFF0000u);
  // The upper bounds are exclusive: part covers x 10 to 29 and y 20 to 39, so 29,39 is its last
  // pel and x of 30 lies outside, as does x of 9.
  EXPECT_EQ(pm::probe::SurfacePixel(client, {29, 39}), 0xFF0000u);
  EXPECT_EQ(pm::probe::SurfacePixel(client, {30, 39}), 0x000000u);
  EXPECT_EQ(pm::probe::SurfacePixel(client, {9, 20}), 0x000000u);
  pm::Qmsg m;
  EXPECT_FALSE(pm::PeekMsg(hab, &m, {}, pm::WM_PAINT, pm::WM_PAINT, pm::PM_NOREMOVE));
  pm::ReleasePS(whole);
}

// A synchronous-paint window is painted during the invalidation on its own thread, and
// while its thread is blocked when another thread invalidates it.
TEST_F(PaintingTest, SyncPaintWindowsArePaintedAtOnce) {
  const pm::Hwnd scale = pm::CreateWindow(client, "SyncPainting", "", pm::WS_VISIBLE, 0, 0, 400, 20,
                                          client, pm::HWND_TOP, 0);
  ASSERT_TRUE(scale);
  EXPECT_EQ(gPaints.load(), 1);  // shown at creation
  ASSERT_TRUE(pm::InvalidateRect(scale, nullptr, false));
  // The count is up as soon as InvalidateRect returns, with no message fetched in between.
  EXPECT_EQ(gPaints.load(), 2);
  pm::Hev hev;
  pm::CreateEventSem("", &hev, 0, false);
  // The semaphore is posted after the third paint has been counted. The main thread runs no
  // message loop here, so the paint has to happen inside its wait, or the wait times out after 10
  // seconds.
  Helper other(
      [&](pm::Hab) {
        pm::InvalidateRect(scale, nullptr, false);
        while (gPaints.load() < 3) std::this_thread::yield();
        pm::PostEventSem(hev);
      },
      false);
  EXPECT_EQ(pm::WaitEventSem(hev, 10000), pm::NO_ERROR);
  EXPECT_EQ(gPainted.back(), scale);
  pm::CloseEventSem(hev);
}

class ScrollTest : public PaintingTest {
 protected:
  // Vertical stripes 10 pels wide in twelve colours.
  void Stripes() {
    const pm::Hps ps = pm::GetPS(client);
    // The colours run from 1 to 12 and repeat every 120 pels: x of 0 gives 1, 110 gives 12 and 120
    // gives 1 again. Neighbouring stripes differ, so a shift by 30 shows in every pel.
    for (std::int32_t x = 0; x < 400; x += 10) {
      pm::FillRect(ps, {x, 0, x + 10, 400}, 1 + (x / 10) % 12);
    }
    pm::ReleasePS(ps);
  }
  // A pel that can't be read gives 0xDEAD instead of an empty value, so callers can compare plain
  // numbers.
  std::uint32_t Pel(std::int32_t x, std::int32_t y) {
    return pm::probe::SurfacePixel(client, {x, y}).value_or(0xDEAD);
  }
};

TEST_F(ScrollTest, ScrollingMovesPelsAndAnswersTheUncoveredStrip) {
  const pm::Hwnd scale = pm::CreateWindow(client, "Painting", "", pm::WS_VISIBLE, 0, 0, 20, 400,
                                          client, pm::HWND_TOP, 1);
  Stripes();
  std::vector<std::uint32_t> before(400);
  for (std::int32_t x = 0; x < 400; ++x) before[x] = Pel(x, 5);
  const pm::Hps ps = PaintPs();
  const pm::Hrgn uncovered = pm::CreateRegion(ps, {});
  pm::RectL box;
  // Moving the pels 30 to the left frees the last 30 columns, 370 to 400 of 400.
  EXPECT_EQ(pm::ScrollWindow(client, -30, 0, nullptr, nullptr, uncovered, &box, 0),
            pm::RegionKind::Rect);
  EXPECT_EQ(box, (pm::RectL{370, 0, 400, 400}));
  // The pel now at x was at x + 30 before. The loop ends at 370 because the columns after that
  // have no source inside the window.
  for (std::int32_t x = 0; x < 370; ++x) ASSERT_EQ(Pel(x, 5), before[x + 30]) << x;
  pm::RectL regionBox;
  pm::QueryRegionBox(ps, uncovered, &regionBox);
  EXPECT_EQ(regionBox, box);
  pm::WindowPos pos;
  pm::QueryWindowPos(scale, &pos);
  EXPECT_EQ(pos.x, 0);  // children stay; the pels beneath them moved (checked above at x < 20)

  EXPECT_EQ(pm::ScrollWindow(client, 0, 0, nullptr, nullptr, uncovered, &box, 0),
            pm::RegionKind::Null);
  EXPECT_EQ(box, pm::RectL{});
  // The distance is larger than the width of 400, so no pel survives and the whole window counts
  // as uncovered.
  EXPECT_EQ(pm::ScrollWindow(client, -625, 0, nullptr, nullptr, uncovered, &box, 0),
            pm::RegionKind::Rect);
  EXPECT_EQ(box, (pm::RectL{0, 0, 400, 400}));
}

TEST_F(ScrollTest, TheUpdateRegionMovesWithThePels) {
  const pm::RectL waiting{100, 100, 110, 110};
  pm::InvalidateRect(client, &waiting, false);
  const pm::Hps ps = PaintPs();
  const pm::Hrgn rgn = pm::CreateRegion(ps, {});
  // The waiting rectangle moves along: 100 + 25 gives 125 and 100 - 5 gives 95. The uncovered
  // region and its box aren't asked for and may be null.
  pm::ScrollWindow(client, 25, -5, nullptr, nullptr, {}, nullptr, 0);
  pm::QueryUpdateRegion(client, rgn);
  pm::RectL box;
  pm::QueryRegionBox(ps, rgn, &box);
  EXPECT_EQ(box, (pm::RectL{125, 95, 135, 105}));
}

// Drawing from another thread ends up on the screen: the Qt window presents the surface
// while the main thread waits for messages, without anyone asking it to.
TEST_F(PaintingTest, DrawingFromAnotherThreadIsPresented) {
  // Taken before the drawing starts, so the wait below can ask for a present that came later.
  const std::uint64_t before = pm::probe::PresentCount(frame->frame);
  Helper drawer(
      [c = client](pm::Hab h) {
        const pm::Hps ps =
            pm::CreatePS(h, pm::OpenWindowDC(c), {0, 0}, pm::PU_PELS | pm::GPIA_ASSOC);
        pm::FillRect(ps, {0, 0, 400, 400}, pm::CLR_BLACK);
        pm::SetColor(ps, pm::CLR_YELLOW);
        pm::Move(ps, {10, 10});
        pm::Line(ps, {300, 10});
        pm::DestroyPS(ps);
      },
      false);
  // Presenting runs on its own schedule and may catch the drawing halfway, so the wait goes on
  // until the line's yellow has arrived at 150,10.
  ASSERT_TRUE(ServeUntil(
      [&] {
        return pm::probe::PresentCount(frame->frame) > before &&
               pm::probe::PresentedPixel(frame->frame, {150, 10}) == 0xFFFF00u;
      },
      hab));
  // One pel beside the line, where the black fill must show.
  EXPECT_EQ(pm::probe::PresentedPixel(frame->frame, {150, 11}), 0x000000u);
}

// However fast another thread draws, the Qt window presents at the screen's rate at most
// (the offscreen screen refreshes 60 times a second).
TEST_F(PaintingTest, PresentsAreCappedAtTheScreensRefreshRate) {
  std::atomic<bool> drawing{true};
  // Read before the present count, so the measured time covers every present that is counted.
  const auto start = std::chrono::steady_clock::now();
  const std::uint64_t before = pm::probe::PresentCount(frame->frame);
  Helper drawer(
      [&, c = client](pm::Hab h) {
        const pm::Hps ps =
            pm::CreatePS(h, pm::OpenWindowDC(c), {0, 0}, pm::PU_PELS | pm::GPIA_ASSOC);
        for (int i = 0; i < 20000; ++i) {
          pm::SetColor(ps, 1 + i % 12);
          pm::Move(ps, {i % 400, 0});
          pm::Line(ps, {i % 400, 399});
        }
        pm::DestroyPS(ps);
        // Set after the presentation space is destroyed, so the time and the count are taken when
        // all lines have been drawn.
        drawing = false;
      },
      false);
  ASSERT_TRUE(ServeUntil([&] { return !drawing; }, hab));
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::uint64_t presents = pm::probe::PresentCount(frame->frame) - before;
  // The bound grows with the time the drawing took: 2 seconds allow 123 presents. The extra 3
  // leave room for presents at the edges of the interval.
  EXPECT_LE(static_cast<double>(presents), seconds * 60 + 3) << seconds << " s";
}

}  // namespace
