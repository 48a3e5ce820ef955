#include "store/memory_budget.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

// Where a control group hierarchy is mounted: its mount point and the group it shows.
struct Hierarchy {
  std::string mountPoint;
  std::string mountRoot;
};

bool HasOption(const std::string& options, const std::string& option) {
  std::istringstream in(options);
  for (std::string item; std::getline(in, item, ',');)
    if (item == option) return true;
  return false;
}

// The v2 hierarchy (memoryV1 false) or the v1 hierarchy of the memory controller.
bool FindHierarchy(const std::string& root, bool memoryV1, Hierarchy& found) {
  std::ifstream mounts(root + "proc/self/mountinfo");
  for (std::string line; std::getline(mounts, line);) {
    // id parent major:minor root mount-point options [optional...] - type source super-options
    std::istringstream in(line);
    std::string id, parent, device, mountRoot, mountPoint, field;
    in >> id >> parent >> device >> mountRoot >> mountPoint;
    while (in >> field && field != "-") {
    }
    std::string type, source, superOptions;
    in >> type >> source >> superOptions;
    if (memoryV1 ? (type == "cgroup" && HasOption(superOptions, "memory")) : type == "cgroup2") {
      found = {mountPoint, mountRoot};
      return true;
    }
  }
  return false;
}

// The process's group in the v2 hierarchy or in the v1 memory hierarchy.
bool FindGroup(const std::string& root, bool memoryV1, std::string& group) {
  std::ifstream groups(root + "proc/self/cgroup");
  for (std::string line; std::getline(groups, line);) {
    // hierarchy-id:controllers:path
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    if (memoryV1 ? HasOption(controllers, "memory") : line.compare(0, second + 1, "0::") == 0) {
      group = line.substr(second + 1);
      return true;
    }
  }
  return false;
}

// The number a limit file holds; 0 for "max", an unreadable file or anything else.
std::uint64_t ReadLimit(const std::string& path) {
  std::ifstream in(path);
  std::string text;
  if (!(in >> text)) return 0;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

std::uint64_t Lowest(std::uint64_t a, std::uint64_t b) {
  if (a == 0) return b;
  if (b == 0) return a;
  return std::min(a, b);
}

// The lowest limit of the group and the groups above it, within the hierarchy.
std::uint64_t HierarchyLimit(const std::string& root, bool memoryV1) {
  Hierarchy hierarchy;
  std::string group;
  if (!FindHierarchy(root, memoryV1, hierarchy) || !FindGroup(root, memoryV1, group)) return 0;
  // Below the mount point lies the group's path without the part the mount hides.
  std::string_view path = group;
  if (hierarchy.mountRoot != "/" && path.starts_with(hierarchy.mountRoot))
    path.remove_prefix(hierarchy.mountRoot.size());
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  const std::string base = root + hierarchy.mountPoint.substr(1);
  const char* file = memoryV1 ? "/memory.limit_in_bytes" : "/memory.max";
  // The group, then each group above it up to the mount's own ("/a/b", "/a", "").
  std::uint64_t lowest = 0;
  for (;;) {
    std::string limitFile = base;
    limitFile.append(path);
    limitFile.append(file);
    lowest = Lowest(lowest, ReadLimit(limitFile));
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) break;
    path = path.substr(0, slash);
  }
  return lowest;
}

std::uint64_t ResourceLimit(int resource) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
  return limit.rlim_cur;
}

}  // namespace

std::uint64_t CgroupMemoryLimit(const std::string& root) {
  return Lowest(HierarchyLimit(root, false), HierarchyLimit(root, true));
}

std::uint64_t UsableMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  std::uint64_t usable = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
  usable = Lowest(usable, CgroupMemoryLimit("/"));
  usable = Lowest(usable, ResourceLimit(RLIMIT_AS));
  return Lowest(usable, ResourceLimit(RLIMIT_DATA));
}
