/*
 * Keeps one unchanging set of resources behind a mutex: registering swaps in a whole new set,
 * while a reader takes a shared_ptr to the current one and searches it without the lock.
 */
#include "platform/resources.h"

#include <algorithm>
#include <mutex>

#include "platform/detail/resource_registry.h"
#include "platform/detail/text_copy.h"
#include "platform/detail/thread_state.h"

namespace pm {

using namespace detail;

namespace {

struct Registry {
  std::mutex mutex;
  // Starts as an empty set, so a reader before the first registration finds no entries rather than
  // a null pointer.
  std::shared_ptr<const Resources> resources = std::make_shared<const Resources>();
};

Registry& TheRegistry() {
  // Never deleted, so it stays usable while other statics are destroyed at exit.
  static auto& registry = *new Registry();
  return registry;
}

}  // namespace

std::shared_ptr<const Resources> detail::CurrentResources() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return r.resources;
}

void RegisterResources(const Resources& resources) {
  auto copy = std::make_shared<const Resources>(resources);
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.resources = std::move(copy);
}

std::int32_t LoadString(Hab hab, std::uint32_t id, std::span<char> buffer) {
  if (!Connections().Find(hab.id)) {
    SetError(ERR_INVALID_HAB);
    return 0;
  }
  // Holding the set keeps s valid even if another thread registers a new one meanwhile.
  const std::shared_ptr<const Resources> resources = CurrentResources();
  const StringResource* s = FindResource(resources->strings, id);
  if (s == nullptr) {
    SetError(ERR_RESOURCE_NOT_FOUND);
    return 0;
  }
  return CopyText(s->text, buffer);
}

}  // namespace pm
