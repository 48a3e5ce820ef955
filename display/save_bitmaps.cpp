#include "display/save_bitmaps.h"

#include <algorithm>
#include <array>

#include "app/app_state.h"
#include "platform/graphics.h"
#include "platform/windows.h"

namespace {

struct SaveBitmaps {
  std::int16_t screenWidth = 128;
  std::int16_t screenHeight = 128;
  pm::Hdc hdcMemory;
  pm::Hps hpsMemory;  // every bitmap is selected into it for its copy
  pm::BitmapInfoHeader SaveHeader;
};

SaveBitmaps Saved;

std::int16_t ScreenSide(std::int32_t pels) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(pels, 1, INT16_MAX));
}

// One copy between a window's pels and the record's bitmap. Fails when the bitmap
// cannot be selected: a copy through whatever was selected before would overwrite
// the pels another scale keeps, or copy nothing and still answer success.
bool Copy(pm::Hwnd client, const ScaleRecord& r, bool toBitmap) {
  if (!r.hbmSave || pm::SetBitmap(Saved.hpsMemory, r.hbmSave) == pm::HBM_ERROR) return false;
  const pm::Hps window = pm::GetPS(client);
  if (!window) return false;
  const pm::PointL place{r.xPos, r.yPos};
  const pm::PointL origin{0, 0};
  const pm::PointL from = toBitmap ? place : origin;
  const pm::PointL to = toBitmap ? origin : place;
  const std::array<pm::PointL, 3> points{to, pm::PointL{to.x + r.cx, to.y + r.cy}, from};
  const pm::Hps target = toBitmap ? Saved.hpsMemory : window;
  const pm::Hps source = toBitmap ? window : Saved.hpsMemory;
  const bool copied = pm::BitBlt(target, source, points, pm::ROP_SRCCOPY, pm::BBO_IGNORE);
  pm::ReleasePS(window);
  return copied;
}

}  // namespace

void InitSaveBitmaps() {
  pm::RectL screen;
  if (pm::QueryWindowRect(pm::QueryDesktopWindow(App.habMain), &screen)) {
    Saved.screenWidth = ScreenSide(screen.xRight - screen.xLeft);
    Saved.screenHeight = ScreenSide(screen.yTop - screen.yBottom);
  }
  Saved.hdcMemory = pm::OpenMemoryDC(App.habMain);
  Saved.hpsMemory = pm::CreatePS(App.habMain, Saved.hdcMemory, {0, 0},
                                 pm::PU_PELS | pm::GPIT_MICRO | pm::GPIA_ASSOC);
  std::array<std::int32_t, 2> format{1, 32};  // planes, bits per pel
  pm::QueryDeviceBitmapFormats(Saved.hpsMemory, format);

  pm::BitmapInfoHeader& h = Saved.SaveHeader;
  h = pm::BitmapInfoHeader{};
  h.width = static_cast<std::uint32_t>(Saved.screenWidth);
  h.height = static_cast<std::uint32_t>(Saved.screenHeight);
  h.planes = static_cast<std::uint16_t>(format[0]);
  h.bitCount = static_cast<std::uint16_t>(format[1]);
  h.xResolution = 70;
  h.yResolution = 70;
  h.colorsUsed = 2;
}

pm::Hbm CreateSaveBitmap(std::int32_t width, std::int32_t height) {
  // The screen's size serves every scale; a window that is already larger gets its own.
  pm::BitmapInfoHeader header = Saved.SaveHeader;
  header.width =
      std::max<std::uint32_t>(header.width, static_cast<std::uint32_t>(std::max(width, 0)));
  header.height =
      std::max<std::uint32_t>(header.height, static_cast<std::uint32_t>(std::max(height, 0)));
  header.imageBytes = 0;  // made without contents
  return pm::CreateBitmap(Saved.hpsMemory, header);
}

bool SaveBeneath(pm::Hwnd client, const ScaleRecord& record) {
  return Copy(client, record, true);
}

bool RestoreBeneath(pm::Hwnd client, const ScaleRecord& record) {
  return Copy(client, record, false);
}
