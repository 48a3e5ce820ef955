// A window class whose procedure records every message it gets (main thread only), so a test
// can look at what reached which window, in order.
#pragma once

#include <vector>

#include "platform/messages.h"
#include "platform/windows.h"

namespace pmtest {

struct Seen {
  pm::Hwnd hwnd;
  pm::Msg msg = 0;
  pm::MParam mp1 = 0;
  pm::MParam mp2 = 0;
};

inline std::vector<Seen> gRecorded;

inline pm::MResult RecordingWindowProc(pm::Hwnd hwnd, pm::Msg msg, pm::MParam mp1, pm::MParam mp2) {
  gRecorded.push_back({hwnd, msg, mp1, mp2});
  return pm::DefWindowProc(hwnd, msg, mp1, mp2);
}

// The recorded messages of those numbers, in order.
inline std::vector<Seen> Recorded(std::initializer_list<pm::Msg> msgs) {
  std::vector<Seen> out;
  for (const Seen& s : gRecorded) {
    for (pm::Msg m : msgs) {
      if (s.msg == m) out.push_back(s);
    }
  }
  return out;
}

}  // namespace pmtest
