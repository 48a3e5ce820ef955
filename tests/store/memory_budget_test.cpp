// The memory limit of a control group, read from small trees of the files the kernel
// shows, and the store's budget within what the process may use.
#include "store/memory_budget.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "store/column_store.h"

namespace {

namespace fs = std::filesystem;

// Each instance owns a new temporary directory that stands in for the root of the file system, and
// its destructor deletes the whole tree. A copy would delete the same tree a second time, so keep
// one owner per directory.
struct FakeRoot {
  fs::path path;
  FakeRoot() {
    // mkdtemp overwrites the six X's in place, so it needs a writable buffer, and path can be set
    // only after the call.
    std::string name = (fs::temp_directory_path() / "tracely-cgroup-XXXXXX").string();
    if (!mkdtemp(name.data())) ADD_FAILURE() << "no temporary directory";
    path = name;
  }
  ~FakeRoot() {
    // With the error_code overload a failed removal is reported here and not thrown, since an
    // exception leaving a destructor would end the test program.
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  void Write(const std::string& file, const std::string& text) const {
    // An ofstream creates no directories, so the parents come first. The file name must be
    // relative: with a leading slash, path / file would drop the temporary root.
    fs::create_directories((path / file).parent_path());
    std::ofstream(path / file) << text;
  }
  std::string Root() const { return path.string() + "/"; }
};

// In a mountinfo line the fourth field is the mounted root and the fifth the mount point. Optional
// fields such as shared:5 may stand before the lone dash, so the type after it has no fixed
// position.
constexpr const char* kV1Mounts =
    "36 27 0:32 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
    "37 36 0:33 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
    "40 36 0:36 / /sys/fs/cgroup/memory rw,relatime shared:5 - cgroup cgroup rw,memory\n";
constexpr const char* kV2Mounts =
    "30 25 0:26 / /sys/fs/cgroup rw,nosuid shared:4 - cgroup2 cgroup2 rw,nsdelegate\n";

TEST(CgroupMemoryLimit, IsTheLowestLimitOfTheGroupAndTheGroupsAboveIt) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;
    // Zero means that no limit was found.
    std::uint64_t limit;
  };
  // The v1 value 9223372036854771712 is 2^63 - 4096, which the kernel shows for "unlimited", so
  // 3221225472 wins. Where the mount's root is /jobs, that prefix comes off /jobs/42 and the limit
  // is read from 42 below the mount point.
  const Case cases[] = {
      {"v2, the group's own limit",
       {{"proc/self/mountinfo", kV2Mounts},
        {"proc/self/cgroup", "0::/user.slice/run\n"},
        {"sys/fs/cgroup/user.slice/memory.max", "max\n"},
        {"sys/fs/cgroup/user.slice/run/memory.max", "2147483648\n"}},
       2147483648},
      {"v2, a lower limit above the group",
       {{"proc/self/mountinfo", kV2Mounts},
        {"proc/self/cgroup", "0::/user.slice/run\n"},
        {"sys/fs/cgroup/user.slice/memory.max", "1073741824\n"},
        {"sys/fs/cgroup/user.slice/run/memory.max", "max\n"}},
       1073741824},
      {"v2 in a container: the group is the mount's root",
       {{"proc/self/mountinfo", kV2Mounts},
        {"proc/self/cgroup", "0::/\n"},
        {"sys/fs/cgroup/memory.max", "536870912\n"}},
       536870912},
      {"v2 without any limit",
       {{"proc/self/mountinfo", kV2Mounts},
        {"proc/self/cgroup", "0::/a\n"},
        {"sys/fs/cgroup/a/memory.max", "max\n"}},
       0},
      {"v1 memory controller, unlimited above",
       {{"proc/self/mountinfo", kV1Mounts},
        {"proc/self/cgroup", "5:cpu,cpuacct:/x\n4:memory:/jobs/42\n0::/\n"},
        {"sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n"},
        {"sys/fs/cgroup/memory/jobs/42/memory.limit_in_bytes", "3221225472\n"}},
       3221225472},
      {"v1 mount showing a group of its own",
       {{"proc/self/mountinfo",
         "40 36 0:36 /jobs /sys/fs/cgroup/memory ro - cgroup cgroup rw,memory\n"},
        {"proc/self/cgroup", "4:memory:/jobs/42\n"},
        {"sys/fs/cgroup/memory/42/memory.limit_in_bytes", "4294967296\n"}},
       4294967296},
      {"no control groups at all", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeRoot root;
    for (const auto& [file, text] : c.files) root.Write(file, text);
    EXPECT_EQ(CgroupMemoryLimit(root.Root()), c.limit);
  }
}

TEST(UsableMemory, IsNoMoreThanPhysicalMemoryOrTheGroupLimitAndTheBudgetIsHalfOfIt) {
  const std::uint64_t physical = static_cast<std::uint64_t>(sysconf(_SC_PHYS_PAGES)) *
                                 static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
  const std::uint64_t usable = UsableMemory();
  EXPECT_GT(usable, 0u);
  EXPECT_LE(usable, physical);
  // This reads the real machine, where zero means no group limit, so the bound is tested only for
  // a nonzero result.
  if (const std::uint64_t group = CgroupMemoryLimit("/")) {
    EXPECT_LE(usable, group);
  }
  EXPECT_EQ(DefaultStoreBudget(), usable / 2);
}

}  // namespace
