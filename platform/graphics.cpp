// Device contexts, presentation spaces, lines, colours and fills.
#include "platform/graphics.h"

#include <algorithm>

#include "platform/detail/presentation_space.h"
#include "platform/windows.h"

namespace pm {

using namespace detail;

namespace {

// The window is null exactly when memory is true; otherwise the shared pointer keeps the window's
// record alive as long as the context.
struct DeviceContext {
  bool memory = false;
  std::shared_ptr<Window> window;
};

HandleTable<DeviceContext>& DeviceContexts() {
  // Allocated once and never freed, so the table stays usable while other statics are destroyed at
  // exit.
  static auto& table = *new HandleTable<DeviceContext>();
  return table;
}

constexpr std::uint32_t kUnitsMask = 0x001C;

// The colour must be one that RgbOfColor knows, since the result is dereferenced untested;
// SetColor and FillRect check it beforehand.
std::uint32_t PelOf(std::int32_t color) {
  return OpaquePel(*RgbOfColor(color));
}

// The pels a line from (x0, y0) to (x1, y1) can touch, cut to the canvas.
RectL Reach(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, const Canvas& c) {
  auto cut = [](std::int64_t v, std::int32_t limit) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, limit));
  };
  // The added 1 makes the right and top edges exclusive: a line from (3, 5) to itself gives (3, 5,
  // 4, 6). On a canvas 100 wide, x from -50 to 20 gives 0 to 21, and a line wholly to one side
  // gives an empty rectangle.
  return {cut(std::min(x0, x1), c.width), cut(std::min(y0, y1), c.height),
          cut(std::max(x0, x1) + 1, c.width), cut(std::max(y0, y1) + 1, c.height)};
}

}  // namespace

Hdc OpenWindowDC(Hwnd hwnd) {
  std::shared_ptr<Window> w = FindWindow(hwnd);
  if (!w) return {};
  return Hdc{DeviceContexts().Add(std::make_shared<DeviceContext>(DeviceContext{false, w}))};
}

Hdc OpenMemoryDC(Hab) {
  return Hdc{DeviceContexts().Add(std::make_shared<DeviceContext>(DeviceContext{true, nullptr}))};
}

Hps CreatePS(Hab, Hdc hdc, SizeL page, std::uint32_t options) {
  // The units are compared as a whole field: 0x4008 passes, 0x000C fails because its units are not
  // PU_PELS alone, and 0x0028 fails for the stray bit 0x0020.
  if ((options & kUnitsMask) != PU_PELS ||
      (options & ~(kUnitsMask | GPIT_MICRO | GPIA_ASSOC)) != 0) {
    SetError(ERR_UNSUPPORTED);
    return {};
  }
  auto ps = std::make_shared<Ps>();
  ps->page = page;
  if (hdc) {
    std::shared_ptr<DeviceContext> dc = DeviceContexts().Find(hdc.id);
    if (!dc) {
      SetError(ERR_INVALID_HDC);
      return {};
    }
    if (dc->memory) {
      ps->kind = PsKind::Memory;
    } else {
      ps->kind = PsKind::Window;
      ps->window = dc->window;
      ps->surface = dc->window->surface;
    }
  } else if (options & GPIA_ASSOC) {
    SetError(ERR_INVALID_HDC);
    return {};
  }
  // Added last, so a call that fails leaves no entry in the table.
  ps->id = PresentationSpaces().Add(ps);
  return Hps{ps->id};
}

bool DestroyPS(Hps hps) {
  std::shared_ptr<Ps> ps = FindPs(hps);
  return ps && RetirePs(ps);
}

bool Move(Hps hps, PointL point) {
  return WithPs(hps, [&](Ps& ps) {
    ps.position = point;
    return true;
  });
}

bool Line(Hps hps, PointL point) {
  return WithPs(hps, [&](Ps& ps) {
    const DrawTarget t = TargetOf(ps);
    if (t.canvas.pixels != nullptr && !t.clip->empty()) {
      // Summed in 64 bits, because a position near the 32-bit limit plus the origin could
      // overflow.
      const std::int64_t x0 = std::int64_t{ps.position.x} + t.origin.x;
      const std::int64_t y0 = std::int64_t{ps.position.y} + t.origin.y;
      const std::int64_t x1 = std::int64_t{point.x} + t.origin.x;
      const std::int64_t y1 = std::int64_t{point.y} + t.origin.y;
      const std::uint32_t pel = PelOf(ps.color);
      // Each clip rectangle gets the uncut end points, so the pels chosen do not shift from one
      // rectangle to the next.
      for (const RectL& c : *t.clip) DrawLine(t.canvas, x0, y0, x1, y1, pel, c);
      if (t.surface != nullptr) {
        t.surface->MarkDrawn(Intersection(Reach(x0, y0, x1, y1, t.canvas), t.clipBounds));
      }
    }
    // The position moves even when nothing could be drawn, so a chain of lines goes on from the
    // right point.
    ps.position = point;
    return true;
  });
}

bool SetColor(Hps hps, std::int32_t color) {
  if (!RgbOfColor(color)) {
    SetError(ERR_INVALID_COLOR);
    return false;
  }
  return WithPs(hps, [&](Ps& ps) {
    ps.color = color;
    return true;
  });
}

std::int32_t QueryColor(Hps hps) {
  // Stays the answer when WithPs does not run the function.
  std::int32_t color = CLR_ERROR;
  WithPs(hps, [&](Ps& ps) {
    color = ps.color;
    return true;
  });
  return color;
}

bool SetMix(Hps hps, std::int32_t mix) {
  if (mix != FM_DEFAULT && mix != FM_OVERPAINT) {
    SetError(ERR_UNSUPPORTED);
    return false;
  }
  return WithPs(hps, [&](Ps& ps) {
    // Both accepted values are stored as one, so FM_DEFAULT never reaches the state.
    ps.mix = FM_OVERPAINT;
    return true;
  });
}

bool FillRect(Hps hps, const RectL& rect, std::int32_t color) {
  if (!RgbOfColor(color)) {
    SetError(ERR_INVALID_COLOR);
    return false;
  }
  return WithPs(hps, [&](Ps& ps) {
    const DrawTarget t = TargetOf(ps);
    // Having no pixels to draw on counts as success, as it does in Line.
    if (t.canvas.pixels == nullptr) return true;
    const RectL area = Offset(rect, t.origin.x, t.origin.y);
    for (const RectL& c : *t.clip) FillPels(t.canvas, Intersection(area, c), PelOf(color));
    if (t.surface != nullptr) t.surface->MarkDrawn(Intersection(area, t.clipBounds));
    return true;
  });
}

bool SetCharDirection(Hps hps, std::int32_t direction) {
  if (direction != CHDIRN_DEFAULT && direction != CHDIRN_LEFTRIGHT) {
    SetError(ERR_UNSUPPORTED);
    return false;
  }
  // There is no state to set; the call only reports whether hps can be used.
  return WithPs(hps, [](Ps&) { return true; });
}

}  // namespace pm
