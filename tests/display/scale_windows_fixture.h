// What the tests of the scale windows and their bitmaps share: the layer's main-thread
// fixture with a client that shows a known pattern of coloured cells, and the pels of
// client areas that differ from it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/probe.h"
#include "tests/display/layer_fixture.h"

namespace scaletest {

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kGreen = 0x00FF00;

// Cells of 10 by 10 pels in six colours, so that a pel put back at a wrong place, or
// not put back, shows.
inline std::int32_t PatternColor(std::int32_t x, std::int32_t y) {
  return pm::CLR_BLUE + (x / 10 + 3 * (y / 10)) % 6;
}

struct ScaleFixture : layertest::LayerFixture {
  // Paints the pattern over area of the client through hpsClient.
  void PaintPattern(const pm::RectL& area) {
    for (std::int32_t y = area.yBottom / 10 * 10; y < area.yTop; y += 10)
      for (std::int32_t x = area.xLeft / 10 * 10; x < area.xRight; x += 10) {
        const pm::RectL cell{std::max(x, area.xLeft), std::max(y, area.yBottom),
                             std::min(x + 10, area.xRight), std::min(y + 10, area.yTop)};
        ASSERT_TRUE(pm::FillRect(App.hpsClient, cell, PatternColor(x, y)));
      }
  }
  pm::RectL ClientRect() const {
    pm::RectL r;
    EXPECT_TRUE(pm::QueryWindowRect(App.hwndClient, &r));
    return r;
  }
  // The client pels of area that do not show the pattern.
  std::vector<pm::PointL> OffPattern(const pm::RectL& area) const {
    std::vector<pm::PointL> off;
    for (std::int32_t y = area.yBottom; y < area.yTop; ++y)
      for (std::int32_t x = area.xLeft; x < area.xRight; ++x)
        if (Pixel({x, y}) != *pm::RgbOfColor(PatternColor(x, y))) off.push_back({x, y});
    return off;
  }
};

// The first few of them, for a failure message.
inline std::string Describe(const std::vector<pm::PointL>& points) {
  std::string s = std::to_string(points.size()) + " pels";
  for (std::size_t i = 0; i < points.size() && i < 8; ++i)
    s += (i ? ", (" : ": (") + std::to_string(points[i].x) + ", " + std::to_string(points[i].y) +
         ")";
  return s;
}

}  // namespace scaletest
