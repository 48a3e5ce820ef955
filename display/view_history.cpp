/*
 * Works as a bounded stack: views enter and leave at the back, and a full deque drops its front.
 */
#include "display/view_history.h"

void ViewHistory::Push(const ViewState& view) {
  if (views_.size() == kHistoryViews) views_.pop_front();
  views_.push_back(view);
}

std::optional<ViewState> ViewHistory::Back() {
  if (views_.empty()) return std::nullopt;
  const ViewState view = views_.back();
  views_.pop_back();
  return view;
}

void ViewHistory::Clear() {
  views_.clear();
}
