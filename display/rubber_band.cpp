#include "display/rubber_band.h"

#include <algorithm>
#include <array>

#include "app/app_state.h"
#include "platform/colors.h"
#include "platform/graphics.h"

namespace {

// The band as an inclusive pel rectangle within the client.
struct Edges {
  std::int32_t x0, y0, x1, y1;
};

// Pels beneath the edges: the two rows side by side in `rows` (bottom edge in row 0, top
// in row 1), the two columns in `columns` (left in column 0, right in column 1).
struct BandState {
  std::optional<Edges> wanted;
  bool laid = false;
  pm::Hps memory;
  pm::Hbm rows;
  pm::Hbm columns;
  std::int32_t rowsWidth = 0;
  std::int32_t columnsHeight = 0;
};

BandState Band;

pm::Hbm NewBitmap(std::int32_t width, std::int32_t height) {
  pm::BitmapInfoHeader header;
  header.width = static_cast<std::uint32_t>(width);
  header.height = static_cast<std::uint32_t>(height);
  header.planes = 1;
  header.bitCount = 32;
  return pm::CreateBitmap(Band.memory, header);
}

// Bitmaps large enough for the edges; false when none can be had.
bool Room(const Edges& e) {
  if (!Band.memory) {
    const pm::Hab hab = App.habDraw.load();
    Band.memory = pm::CreatePS(hab, pm::OpenMemoryDC(hab), {0, 0},
                               pm::PU_PELS | pm::GPIT_MICRO | pm::GPIA_ASSOC);
    if (!Band.memory) return false;
  }
  const std::int32_t width = e.x1 - e.x0 + 1;
  const std::int32_t height = e.y1 - e.y0 + 1;
  if (width > Band.rowsWidth) {
    Band.rows = NewBitmap(std::max(width, App.ClientWidth), 2);
    Band.rowsWidth = Band.rows ? std::max(width, App.ClientWidth) : 0;
  }
  if (height > Band.columnsHeight) {
    Band.columns = NewBitmap(2, std::max(height, App.ClientHeight));
    Band.columnsHeight = Band.columns ? std::max(height, App.ClientHeight) : 0;
  }
  return Band.rows && Band.columns;
}

// One edge between the client and its place in a bitmap: `at` is the edge's lower-left
// pel in the client, `kept` in the bitmap, size its width and height.
void Copy(pm::Hbm bitmap, pm::PointL at, pm::PointL kept, pm::PointL size, bool keep) {
  pm::SetBitmap(Band.memory, bitmap);
  const pm::PointL to = keep ? kept : at;
  const pm::PointL from = keep ? at : kept;
  const std::array<pm::PointL, 3> points{to, pm::PointL{to.x + size.x, to.y + size.y}, from};
  pm::BitBlt(keep ? Band.memory : App.hpsClient, keep ? App.hpsClient : Band.memory, points,
             pm::ROP_SRCCOPY, pm::BBO_IGNORE);
}

void CopyEdges(const Edges& e, bool keep) {
  const std::int32_t width = e.x1 - e.x0 + 1;
  const std::int32_t height = e.y1 - e.y0 + 1;
  Copy(Band.rows, {e.x0, e.y0}, {0, 0}, {width, 1}, keep);
  Copy(Band.rows, {e.x0, e.y1}, {0, 1}, {width, 1}, keep);
  Copy(Band.columns, {e.x0, e.y0}, {0, 0}, {1, height}, keep);
  Copy(Band.columns, {e.x1, e.y0}, {1, 0}, {1, height}, keep);
}

std::optional<Edges> Clamped(const BandCorners& band) {
  if (App.ClientWidth <= 0 || App.ClientHeight <= 0) return std::nullopt;
  const auto x = [](std::int32_t v) { return std::clamp(v, 0, App.ClientWidth - 1); };
  const auto y = [](std::int32_t v) { return std::clamp(v, 0, App.ClientHeight - 1); };
  return Edges{x(std::min(band.a.x, band.b.x)), y(std::min(band.a.y, band.b.y)),
               x(std::max(band.a.x, band.b.x)), y(std::max(band.a.y, band.b.y))};
}

}  // namespace

void MoveBand(const std::optional<BandCorners>& band) {
  LiftBand();
  Band.wanted = band ? Clamped(*band) : std::nullopt;
  LayBand();
}

void LiftBand() {
  if (!Band.laid) return;
  CopyEdges(*Band.wanted, false);
  Band.laid = false;
}

void LayBand() {
  if (Band.laid || !Band.wanted || !Room(*Band.wanted)) return;
  const Edges& e = *Band.wanted;
  CopyEdges(e, true);
  const std::int32_t color = pm::QueryColor(App.hpsClient);
  pm::SetColor(App.hpsClient, pm::CLR_WHITE);
  pm::Move(App.hpsClient, {e.x0, e.y0});
  pm::Line(App.hpsClient, {e.x1, e.y0});
  pm::Line(App.hpsClient, {e.x1, e.y1});
  pm::Line(App.hpsClient, {e.x0, e.y1});
  pm::Line(App.hpsClient, {e.x0, e.y0});
  pm::SetColor(App.hpsClient, color);
  Band.laid = true;
}

bool BandLaid() {
  return Band.laid;
}

void ResetBand() {
  Band = BandState{};
}
