// How much memory the process may use. On Linux an allocation hardly ever fails: past
// its limit the process is killed instead, so the store keeps well below that limit.
#pragma once

#include <cstdint>
#include <string>

// The lowest of physical memory, the memory limit of the process's control group and
// its address-space and data limits; 0 when not even physical memory is known.
std::uint64_t UsableMemory();

// The memory limit of the process's control group, read from the files below root ("/"
// for the running system): cgroup v2 memory.max or v1 memory.limit_in_bytes of its group
// and of the groups above it, the lowest of them. 0 when there is none.
std::uint64_t CgroupMemoryLimit(const std::string& root);
