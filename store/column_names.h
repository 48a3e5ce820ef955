// The names of a data set's columns, by slot (0 is X): set by a read that found a line
// of names before its first data row, or by a Paste that carried them, and cleared with
// the data. A column without a name has the empty one, and so does every column of a
// data set without names. Any thread: the file worker sets them while the drawing
// thread may show them, so a lock guards them; they are few and short.
#pragma once

#include <array>
#include <mutex>
#include <string>
#include <vector>

#include "store/column_store.h"

class ColumnNames {
 public:
  // Empty for a slot without a name or beyond the store.
  std::string Name(int slot) const;
  // Whether any slot has a name.
  bool Any() const;
  // Sets slot's name; a slot beyond the store is ignored.
  void Set(int slot, std::string name);
  // names[i] becomes the name of slot first + i (past the store: dropped).
  void SetFrom(int first, const std::vector<std::string>& names);
  // Every slot unnamed.
  void Clear();
  // Slots [first, first + count) leave, and the names after them move down by count, as
  // the columns do when they are cut.
  void Remove(int first, int count);

 private:
  mutable std::mutex mutex_;
  std::array<std::string, kColumnSlots> names_{};
};
