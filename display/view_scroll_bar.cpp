// The scroll bar's half of the view: SetAxisLimits and DoHScroll, which reach the
// frame's scroll bar and the drawing thread's queue through the window system.
#include "display/view_scroll_bar.h"

#include <atomic>
#include <mutex>

#include "app/drawing_messages.h"
#include "app/report.h"
#include "display/module_state.h"
#include "display/view_transform.h"
#include "platform/controls.h"
#include "platform/messages.h"
#include "platform/params.h"

namespace {

// Each word is atomic and a move is one compare-exchange, since SetAxisLimits may run on
// the file worker thread while the main thread scrolls.
struct ScrollState {
  std::atomic<std::uint16_t> ScrollPos{0};
  std::atomic<std::uint16_t> LineStep{1};
  std::atomic<std::uint16_t> PageStep{50};
};

ScrollState Scroll;

// The view before any limits are installed: 0 to 1 on both axes.
constexpr AxisLimits kUnitLimits{0.0, 0.0f, 1.0, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f};

// The limits last installed, for the main thread's view of what is shown. SetAxisLimits
// may run on the file worker thread, so the record is copied whole under a lock.
struct InstalledLimits {
  std::mutex lock;
  AxisLimits limits = kUnitLimits;
};

InstalledLimits Installed;

void Install(const AxisLimits& limits) {
  std::lock_guard<std::mutex> hold(Installed.lock);
  Installed.limits = limits;
}

bool IsSliderMessage(pm::MParam mp2) {
  const std::uint16_t command = pm::ScrollCommandOf(mp2);
  return command == pm::SB_SLIDERTRACK || command == pm::SB_SLIDERPOSITION;
}

// The slider position of the last of the slider messages waiting behind a thumb release.
std::uint16_t LastSliderPosition(pm::MParam mp2) {
  pm::Qmsg next;
  while (pm::PeekMsg(App.habMain, &next, {}, pm::WM_HSCROLL, pm::WM_HSCROLL, pm::PM_NOREMOVE) &&
         IsSliderMessage(next.mp2)) {
    pm::PeekMsg(App.habMain, &next, {}, pm::WM_HSCROLL, pm::WM_HSCROLL, pm::PM_REMOVE);
    mp2 = next.mp2;
  }
  return pm::SliderPositionOf(mp2);
}

}  // namespace

ScrollWords QueryScrollWords() {
  return {Scroll.ScrollPos.load(std::memory_order_relaxed),
          Scroll.LineStep.load(std::memory_order_relaxed),
          Scroll.PageStep.load(std::memory_order_relaxed)};
}

void ResetScrollWords(const ScrollWords& words) {
  Scroll.ScrollPos.store(words.ScrollPos, std::memory_order_relaxed);
  Scroll.LineStep.store(words.LineStep, std::memory_order_relaxed);
  Scroll.PageStep.store(words.PageStep, std::memory_order_relaxed);
  Install(kUnitLimits);
}

AxisLimits LimitsInForce() {
  std::lock_guard<std::mutex> hold(Installed.lock);
  return Installed.limits;
}

std::uint32_t SetYLimits(float minY, float maxY) {
  {
    std::lock_guard<std::mutex> hold(Installed.lock);
    Installed.limits.MinY = minY;
    Installed.limits.MaxY = maxY;
  }
  return PostFitY({minY, maxY}) ? 1 : 0;
}

std::uint32_t SetAxisLimits(std::unique_ptr<AxisLimits> limits) {
  if (!limits) return 0;
  // Each word stands alone: a scroll command running meanwhile moves from whatever
  // position it finds, and the thumb follows the last one set.
  Scroll.PageStep.store(PageStepFor(limits->MagX), std::memory_order_relaxed);
  Scroll.LineStep.store(1, std::memory_order_relaxed);
  Scroll.ScrollPos.store(0, std::memory_order_relaxed);
  Install(*limits);
  pm::SendMsg(App.hwndHScroll.load(), pm::SBM_SETSCROLLBAR, 0, pm::MpFromRange(0, SCROLL_RANGE));
  return PostScale(std::move(limits)) ? 1 : 0;
}

std::uint32_t DoHScroll(pm::MParam mp2) {
  const std::uint16_t command = pm::ScrollCommandOf(mp2);
  std::uint16_t pos = 0;
  switch (command) {
    case pm::SB_LINELEFT:
    case pm::SB_LINERIGHT:
    case pm::SB_PAGELEFT:
    case pm::SB_PAGERIGHT: {
      // One compare-exchange, so that a reset by SetAxisLimits on the file worker
      // thread is either seen or wins.
      std::uint16_t from = Scroll.ScrollPos.load(std::memory_order_relaxed);
      do {
        pos = StepScrollPosition(command, from, Scroll.LineStep.load(std::memory_order_relaxed),
                                 Scroll.PageStep.load(std::memory_order_relaxed));
      } while (!Scroll.ScrollPos.compare_exchange_weak(from, pos, std::memory_order_relaxed));
      break;
    }
    case pm::SB_SLIDERPOSITION:
      pos = LastSliderPosition(mp2);
      Scroll.ScrollPos.store(pos, std::memory_order_relaxed);
      break;
    default:
      return 0;
  }
  if (!pm::SendMsg(App.hwndHScroll.load(), pm::SBM_SETPOS, pos, 0)) {
    QueryLastError();
    return 0;
  }
  return PostScroll(pos) ? 1 : 0;
}
