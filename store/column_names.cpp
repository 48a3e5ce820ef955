/*
 * Keeps the column names in a fixed array under one mutex, locked once per call, so no reader
 * meets a half-done SetFrom or Remove, though names may change between two calls.
 */
#include "store/column_names.h"

#include <algorithm>
#include <utility>

namespace {

bool InStore(int slot) {
  return slot >= 0 && slot < kColumnSlots;
}

}  // namespace

std::string ColumnNames::Name(int slot) const {
  if (!InStore(slot)) return {};
  const std::lock_guard lock(mutex_);
  // The copy is made before the lock is released, so the caller's string outlives later changes.
  return names_[slot];
}

bool ColumnNames::Any() const {
  const std::lock_guard lock(mutex_);
  return std::ranges::any_of(names_, [](const std::string& name) { return !name.empty(); });
}

void ColumnNames::Set(int slot, std::string name) {
  if (!InStore(slot)) return;
  const std::lock_guard lock(mutex_);
  names_[slot] = std::move(name);
}

void ColumnNames::SetFrom(int first, const std::vector<std::string>& names) {
  const std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const int slot = first + static_cast<int>(i);
    if (InStore(slot)) names_[slot] = names[i];
  }
}

void ColumnNames::Clear() {
  const std::lock_guard lock(mutex_);
  for (std::string& name : names_) name.clear();
}

void ColumnNames::Remove(int first, int count) {
  if (count <= 0 || !InStore(first)) return;
  const std::lock_guard lock(mutex_);
  // A count reaching past the store is cut here; first 2 and count 3 give end 5, so slot 5 moves
  // to 2.
  const int end = std::min(first + count, kColumnSlots);
  std::move(names_.begin() + end, names_.end(), names_.begin() + first);
  // Moved-from strings have unspecified contents, so the vacated tail is cleared explicitly.
  for (int slot = kColumnSlots - (end - first); slot < kColumnSlots; ++slot) names_[slot].clear();
}
