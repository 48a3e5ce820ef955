// The views the user has left, newest last, so that Backspace can go back to them. Holds
// at most kHistoryViews; the oldest go first. Main thread only.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "display/view_navigation.h"

inline constexpr std::size_t kHistoryViews = 100;

class ViewHistory {
 public:
  // Remembers the view being left.
  void Push(const ViewState& view);
  // The view left last, taken out; none when nothing is remembered.
  std::optional<ViewState> Back();
  void Clear();
  std::size_t Size() const { return views_.size(); }

 private:
  std::deque<ViewState> views_;
};
