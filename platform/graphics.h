// Presentation spaces, drawing, regions and bitmaps.
//
// A presentation space is one of three kinds:
// - of a window (CreatePS on OpenWindowDC, GetPS, BeginPaint): draws into its frame's
//   surface, in the window's pels, clipped to the window (a child's to the child; the
//   client's does not leave out its children). Any thread may draw through one; every call
//   takes the surface's guard once, so the drawing thread and the main thread never race;
// - of a memory device context (CreatePS on OpenMemoryDC): draws into its selected bitmap;
// - bound to no device (CreatePS with no device context): takes every call, keeps its
//   state (position, colour) and changes no pixel.
// Lines are aliased and one pel wide with both ends lit; a line from a point to itself
// lights that pel; a line is clipped exactly, so the pels drawn do not depend on how far
// off the surface its ends lie. Regions are objects of the layer: made through one
// presentation space, they may be used and destroyed through any other.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/colors.h"
#include "platform/error_codes.h"
#include "platform/types.h"

namespace pm {

// CreatePS options: units of pels only; micro or normal and associated or not are accepted.
inline constexpr std::uint32_t PU_PELS = 0x0008;
inline constexpr std::uint32_t GPIT_MICRO = 0x1000;
inline constexpr std::uint32_t GPIA_ASSOC = 0x4000;

// Mixes, box controls, character directions.
inline constexpr std::int32_t FM_DEFAULT = 0;
inline constexpr std::int32_t FM_OVERPAINT = 2;
inline constexpr std::int32_t DRO_OUTLINE = 2;
inline constexpr std::int32_t CHDIRN_DEFAULT = 0;
inline constexpr std::int32_t CHDIRN_LEFTRIGHT = 1;

// DevOpenDC with OD_MEMORY: a memory device context compatible with the screen.
Hdc OpenMemoryDC(Hab hab);
// GpiCreatePS: on a window's or a memory device context, or with none (page gives its
// size then); options must hold PU_PELS, and GPIA_ASSOC needs a device context.
Hps CreatePS(Hab hab, Hdc hdc, SizeL page, std::uint32_t options);
// GpiDestroyPS: its clip region is freed with it; drawing through it fails afterwards.
bool DestroyPS(Hps hps);

// GpiMove: sets the current position.
bool Move(Hps hps, PointL point);
// GpiLine: from the current position to point in the current colour; point becomes current.
bool Line(Hps hps, PointL point);
// GpiSetColor: the colour of later lines, boxes and strings.
bool SetColor(Hps hps, std::int32_t color);
// GpiQueryColor: the current colour index, CLR_ERROR on failure.
std::int32_t QueryColor(Hps hps);
// GpiSetMix: FM_OVERPAINT (or FM_DEFAULT, the same) only.
bool SetMix(Hps hps, std::int32_t mix);
// GpiBox: outline of the box from the current position to corner (both included), its
// corners rounded by ellipses hRound by vRound pels; DRO_OUTLINE only.
bool Box(Hps hps, std::int32_t control, PointL corner, std::int32_t hRound, std::int32_t vRound);
// WinFillRect: fills rect (right and top excluded) with a colour; the current colour stays.
bool FillRect(Hps hps, const RectL& rect, std::int32_t color);
// GpiCharString: text on the baseline at the current position, which moves to its end.
bool CharString(Hps hps, std::string_view text);
// GpiQueryTextBox: the corners of text's box and the point after it, relative to its start.
struct TextBox {
  PointL topLeft;
  PointL bottomLeft;
  PointL topRight;
  PointL bottomRight;
  PointL concat;
};
bool QueryTextBox(Hps hps, std::string_view text, TextBox* box);
// GpiSetCharDirection: left to right only.
bool SetCharDirection(Hps hps, std::int32_t direction);
// GpiQueryFonts: how many fonts answer to a face name ("Helv"); 0 when no font resolves it,
// in which case text would draw as empty boxes.
std::int32_t QueryFonts(Hps hps, std::string_view face);

// GpiCreateRegion: a region of the rectangles (none: empty).
Hrgn CreateRegion(Hps hps, std::span<const RectL> rects);
// GpiDestroyRegion: fails with ERR_REGION_IS_CLIP while it is a clip region.
bool DestroyRegion(Hps hps, Hrgn hrgn);
// GpiQueryRegionBox: the bounding box, (0, 0, 0, 0) for an empty region.
RegionKind QueryRegionBox(Hps hps, Hrgn hrgn, RectL* box);
// GpiSetClipRegion: clips later drawing to hrgn (null: no clip region) and hands back the
// region selected before, which the caller owns again. A clip region cannot be used
// otherwise until it is deselected.
RegionKind SetClipRegion(Hps hps, Hrgn hrgn, Hrgn* previous);

// The description of a bitmap; only the size and the format are looked at.
struct BitmapInfoHeader {
  std::uint32_t headerBytes = 64;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t planes = 0;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = 0;
  std::uint32_t imageBytes = 0;
  std::uint32_t xResolution = 0;
  std::uint32_t yResolution = 0;
  std::uint32_t colorsUsed = 0;
  std::uint32_t colorsImportant = 0;
  std::uint16_t units = 0;
  std::uint16_t reserved = 0;
  std::uint16_t recording = 0;
  std::uint16_t rendering = 0;
  std::uint32_t size1 = 0;
  std::uint32_t size2 = 0;
  std::uint32_t colorEncoding = 0;
  std::uint32_t identifier = 0;
};
static_assert(sizeof(BitmapInfoHeader) == 64);

inline constexpr Hbm HBM_ERROR{0xFFFFFFFF};
inline constexpr std::uint32_t ROP_SRCCOPY = 0xCC;
inline constexpr std::uint32_t BBO_IGNORE = 2;

// GpiQueryDeviceBitmapFormats: planes and bits per pel of the device (1 and 32), as many
// as formats has room for.
bool QueryDeviceBitmapFormats(Hps hps, std::span<std::int32_t> formats);
// GpiCreateBitmap: a black bitmap of the header's size in the device's format.
Hbm CreateBitmap(Hps hps, const BitmapInfoHeader& header);
// GpiSetBitmap: selects hbm (null: none) into a memory presentation space and answers the
// one selected before; HBM_ERROR on failure.
Hbm SetBitmap(Hps hps, Hbm hbm);
// GpiBitBlt: copies source pels to target with three points: the target's lower-left and
// upper-right (excluded) corners and the source's lower-left corner; ROP_SRCCOPY only. The
// target's clipping applies; pels from outside the source's device are left as they were.
bool BitBlt(Hps target, Hps source, std::span<const PointL> points, std::uint32_t rop,
            std::uint32_t options);

}  // namespace pm
