// The resources the program registered, as one shared copy: a reader keeps the copy it took
// for as long as it uses it, while a later registration replaces the registry's.
#pragma once

#include <memory>
#include <vector>

#include "platform/resources.h"

namespace pm::detail {

std::shared_ptr<const Resources> CurrentResources();

// The record of that id in one of the resource lists, null when there is none.
template <class Record>
const Record* FindResource(const std::vector<Record>& records, std::uint32_t id) {
  for (const Record& r : records) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

}  // namespace pm::detail
