// The layer's basic values: typed handles, message parameters and the geometry
// records that every service area shares. Pure C++, no Qt: the program's pure
// libraries include this header and nothing else of the layer.
#pragma once

#include <cstdint>

namespace pm {

// A handle names an object in one of the layer's tables; 0 is "none".
template <class Tag>
struct Handle {
  std::uint32_t id = 0;
  constexpr explicit operator bool() const { return id != 0; }
  friend constexpr bool operator==(Handle, Handle) = default;
};

using Hab = Handle<struct HabTag>;    // anchor block: one thread's connection
using Hmq = Handle<struct HmqTag>;    // message queue
using Hwnd = Handle<struct HwndTag>;  // window
using Hps = Handle<struct HpsTag>;    // presentation space
using Hrgn = Handle<struct HrgnTag>;  // region
using Hbm = Handle<struct HbmTag>;    // bitmap
using Hev = Handle<struct HevTag>;    // event semaphore
using Hptr = Handle<struct HptrTag>;  // mouse pointer
using Tid = Handle<struct TidTag>;    // thread
using Hdc = Handle<struct HdcTag>;    // device context: a window's or a memory one

// Special window handles of the window services.
inline constexpr Hwnd HWND_DESKTOP{1};
inline constexpr Hwnd HWND_OBJECT{2};
inline constexpr Hwnd HWND_TOP{3};
inline constexpr Hwnd HWND_BOTTOM{4};

using Msg = std::uint32_t;
using MParam = std::uintptr_t;   // a message parameter: pointer-sized
using MResult = std::uintptr_t;  // a window procedure's answer

inline constexpr Msg WM_USER = 0x1000;

constexpr MParam MpFromShorts(std::uint16_t low, std::uint16_t high) {
  return static_cast<MParam>(low) | (static_cast<MParam>(high) << 16);
}
constexpr std::uint16_t LowShort(MParam mp) {
  return static_cast<std::uint16_t>(mp & 0xFFFF);
}
constexpr std::uint16_t HighShort(MParam mp) {
  return static_cast<std::uint16_t>((mp >> 16) & 0xFFFF);
}
constexpr std::int16_t SignedLowShort(MParam mp) {
  return static_cast<std::int16_t>(LowShort(mp));
}
constexpr std::int16_t SignedHighShort(MParam mp) {
  return static_cast<std::int16_t>(HighShort(mp));
}

template <class Tag>
constexpr MParam MpFromHandle(Handle<Tag> h) {
  return h.id;
}
template <class H>
constexpr H HandleFromMp(MParam mp) {
  return H{static_cast<std::uint32_t>(mp)};
}
template <class T>
MParam MpFromPtr(T* p) {
  return reinterpret_cast<MParam>(p);
}
template <class T>
T* PtrFromMp(MParam mp) {
  return reinterpret_cast<T*>(mp);
}

// Window coordinates are pels with the origin at the lower left and y upwards.
struct PointL {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend constexpr bool operator==(PointL, PointL) = default;
};

// Inclusive-exclusive: xLeft and yBottom lie inside, xRight and yTop do not.
struct RectL {
  std::int32_t xLeft = 0;
  std::int32_t yBottom = 0;
  std::int32_t xRight = 0;
  std::int32_t yTop = 0;
  friend constexpr bool operator==(RectL, RectL) = default;
};

struct SizeL {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
  friend constexpr bool operator==(SizeL, SizeL) = default;
};

// What a region (or the answer of a call that fills one) holds; Error when the call failed.
enum class RegionKind : std::int32_t { Error = 0, Null = 1, Rect = 2, Complex = 3 };

// One queued message as a thread's queue holds it.
struct Qmsg {
  Hwnd hwnd;
  Msg msg = 0;
  MParam mp1 = 0;
  MParam mp2 = 0;
  std::uint32_t time = 0;
  PointL ptl;
};

}  // namespace pm
