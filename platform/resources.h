// Handing the program's resources to the layer, and loading strings from them.
#pragma once

#include <cstdint>
#include <span>

#include "platform/resource_types.h"
#include "platform/types.h"

namespace pm {

// Hands the program's resources to the layer, which keeps a copy; a later call replaces
// them all. Any thread, before the windows that use them are made.
void RegisterResources(const Resources& resources);

// WinLoadString: copies string id into buffer, cut at a character boundary to at most
// buffer.size() - 1 bytes and ended by a zero; answers the bytes copied, 0 when there is no
// such string (ERR_RESOURCE_NOT_FOUND) or no room for any.
std::int32_t LoadString(Hab hab, std::uint32_t id, std::span<char> buffer);

}  // namespace pm
