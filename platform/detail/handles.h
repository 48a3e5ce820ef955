// The layer's handle tables: a handle is a number that is never given out twice, mapped to
// a shared object. Objects stay alive while a call uses them, even if another thread
// destroys their handle meanwhile; each kind keeps its own "destroyed" state.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pm::detail {

template <class T>
class HandleTable {
 public:
  explicit HandleTable(std::uint32_t firstId = 1) : next_(firstId) {}

  std::uint32_t Add(std::shared_ptr<T> object) {
    std::lock_guard lock(mutex_);
    const std::uint32_t id = next_++;
    map_.emplace(id, std::move(object));
    return id;
  }
  std::shared_ptr<T> Find(std::uint32_t id) const {
    std::lock_guard lock(mutex_);
    auto it = map_.find(id);
    return it == map_.end() ? nullptr : it->second;
  }
  std::shared_ptr<T> Remove(std::uint32_t id) {
    std::lock_guard lock(mutex_);
    auto it = map_.find(id);
    if (it == map_.end()) return nullptr;
    std::shared_ptr<T> object = std::move(it->second);
    map_.erase(it);
    return object;
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::uint32_t, std::shared_ptr<T>> map_;
  std::uint32_t next_;
};

// Find through a small per-thread cache, so that a thread drawing or posting through the
// same few handles takes no lock to look them up. Since ids are never reused, a cached
// entry always names the object its id was given to. The entry stays valid until the same
// thread looks up more handles of the same table.
template <class T>
const std::shared_ptr<T>* CacheEntry(const HandleTable<T>& table, std::uint32_t id) {
  struct Entry {
    std::uint32_t id = 0;
    std::shared_ptr<T> object;
  };
  thread_local std::array<Entry, 4> cache;
  thread_local std::size_t nextSlot = 0;
  if (id == 0) return nullptr;
  for (const Entry& e : cache) {
    if (e.id == id) return &e.object;
  }
  std::shared_ptr<T> object = table.Find(id);
  if (!object) return nullptr;
  Entry& e = cache[nextSlot];
  nextSlot = (nextSlot + 1) % cache.size();
  e = {id, std::move(object)};
  return &e.object;
}

template <class T>
std::shared_ptr<T> CachedFind(const HandleTable<T>& table, std::uint32_t id) {
  const std::shared_ptr<T>* entry = CacheEntry(table, id);
  return entry != nullptr ? *entry : nullptr;
}

// The cached object itself, for a call that uses it at once and looks up nothing else in
// the same table meanwhile (a post): no reference count moves.
template <class T>
T* CachedPeek(const HandleTable<T>& table, std::uint32_t id) {
  const std::shared_ptr<T>* entry = CacheEntry(table, id);
  return entry != nullptr ? entry->get() : nullptr;
}

}  // namespace pm::detail
