// The lock-free ring of posted messages, on its own.
#include "platform/detail/posted_ring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using pm::Msg;
using pm::Qmsg;
using pm::detail::PostedRing;

Qmsg M(Msg msg, pm::MParam mp1 = 0) {
  return {pm::Hwnd{}, msg, mp1, 0, 0, {}};
}

std::vector<Msg> Drain(PostedRing& ring) {
  std::vector<Msg> out;
  Qmsg m;
  std::uint64_t scanned = 0;
  while (ring.Take({}, 0, 0, true, &m, &scanned)) out.push_back(m.msg);
  return out;
}

TEST(PostedRing, HoldsExactlyItsCapacityLapAfterLap) {
  PostedRing ring(3);  // four slots behind it
  for (int lap = 0; lap < 5; ++lap) {
    EXPECT_TRUE(ring.Push(M(1)));
    EXPECT_TRUE(ring.Push(M(2)));
    EXPECT_TRUE(ring.Push(M(3)));
    EXPECT_FALSE(ring.Push(M(4))) << lap;
    EXPECT_EQ(Drain(ring), (std::vector<Msg>{1, 2, 3}));
  }
  ring.Close();
  EXPECT_FALSE(ring.Push(M(1)));
}

TEST(PostedRing, RemovingFromBehindTheHeadLeavesAHoleThatIsPassedOver) {
  PostedRing ring(8);
  for (Msg n : {10, 20, 30, 20, 40}) ring.Push(M(n));
  Qmsg m;
  std::uint64_t scanned = 0;
  ASSERT_TRUE(ring.Take({}, 20, 20, true, &m, &scanned));
  EXPECT_EQ(ring.Head(), 10u);  // the head stays
  ASSERT_TRUE(ring.Take({}, 20, 20, false, &m, &scanned));
  EXPECT_EQ(scanned, 4u);  // the second 20 is next
  EXPECT_FALSE(ring.Take({}, 50, 60, false, &m, &scanned));
  EXPECT_EQ(scanned, 5u);  // everything published was looked at
  EXPECT_FALSE(ring.PublishedAt(scanned));
  ring.Push(M(50));
  EXPECT_TRUE(ring.PublishedAt(scanned));
  EXPECT_EQ(Drain(ring), (std::vector<Msg>{10, 30, 20, 40, 50}));
  EXPECT_EQ(ring.Head(), 0u);
  // The hole's slot came back: the ring holds eight again.
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(ring.Push(M(1)));
  EXPECT_FALSE(ring.Push(M(1)));
}

// Many posters into a small ring while its owner takes: nothing lost, nothing doubled, each
// poster's messages in the order it posted them.
TEST(PostedRing, ManyPostersLoseNothingAndKeepTheirOrder) {
  constexpr int kPosters = 4;
  constexpr int kEach = 20000;
  PostedRing ring(16);
  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p) {
    posters.emplace_back([&ring, p] {
      for (int i = 0; i < kEach; ++i) {
        while (!ring.Push(M(static_cast<Msg>(p + 1), static_cast<pm::MParam>(i)))) {
          std::this_thread::yield();
        }
      }
    });
  }
  std::vector<int> next(kPosters, 0);
  int taken = 0;
  Qmsg m;
  std::uint64_t scanned = 0;
  while (taken < kPosters * kEach) {
    if (!ring.Take({}, 0, 0, true, &m, &scanned)) continue;
    const int p = static_cast<int>(m.msg) - 1;
    ASSERT_EQ(m.mp1, static_cast<pm::MParam>(next[p])) << p;
    ++next[p];
    ++taken;
  }
  for (std::thread& t : posters) t.join();
  EXPECT_EQ(Drain(ring), std::vector<Msg>{});
}

}  // namespace
