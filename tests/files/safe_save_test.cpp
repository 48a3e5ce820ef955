#include "files/safe_save.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/text_writer.h"
#include "tests/files/file_test.h"
#include "tests/files/save_dir.h"

namespace {

using Names = std::set<std::string>;

constexpr const char* kOld = "\n\t9.000000\t9.000000";
constexpr const char* kNew = "\n\t1.000000\t3.000000\n\t2.000000\t4.000000";

// Passes writes on to the save's own stream until it has taken room bytes, then fails
// them; its close can fail too.
struct FailingStream {
  std::FILE* real;
  std::size_t room;
  bool closeFails;

  static std::FILE* Over(FailingStream& s) {
    static const cookie_io_functions_t io{nullptr, &Write, nullptr, &Close};
    return fopencookie(&s, "w", io);
  }
  static ssize_t Write(void* cookie, const char* bytes, std::size_t size) {
    FailingStream& s = *static_cast<FailingStream*>(cookie);
    const std::size_t n = std::min(size, s.room);
    s.room -= std::fwrite(bytes, 1, n, s.real);
    if (n == 0 && size > 0) {
      errno = ENOSPC;
      return -1;
    }
    return static_cast<ssize_t>(n);
  }
  static int Close(void* cookie) {
    FailingStream& s = *static_cast<FailingStream*>(cookie);
    const bool closed = std::fclose(s.real) == 0;
    return closed && !s.closeFails ? 0 : -1;
  }
};

struct SafeSaveTest : FileTest {
  SaveDir dir;
  std::string target = dir / "RUN1.TXT";

  SafeSaveTest() {
    App.SaveFileName.clear();
    App.SaveTargetName.clear();
    for (int r = 0; r < 2; ++r) {
      plot->AddValue(r, 0, static_cast<float>(r + 1));
      plot->AddValue(r, 1, static_cast<float>(r + 3));
    }
  }
  // What the worker does with a save.
  void Save() { FinishSave(WriteTextFile() == 1); }
  mode_t Mode(const std::string& file) {
    struct stat st {};
    EXPECT_EQ(stat(file.c_str(), &st), 0);
    return st.st_mode & 07777;
  }
};

TEST_F(SafeSaveTest, ASaveReplacesTheOldFileWholeAndKeepsItsModeAndLinks) {
  SaveDir::Write(target, kOld);
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  const std::string link = dir / "latest";
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  App.DataFile = OpenSaveFile(link);
  ASSERT_NE(App.DataFile, nullptr);
  EXPECT_EQ(SaveDir::Read(target), kOld) << "the old file is not touched while the new is written";
  EXPECT_EQ(dir.Names().size(), 3u);  // the new file lies beside the old one
  Save();
  EXPECT_EQ(SaveDir::Read(target), kNew);
  EXPECT_EQ(Mode(target), 0640u);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(dir.Names(), (Names{"RUN1.TXT", "latest"}));
  EXPECT_EQ(App.DataFile, nullptr);
  EXPECT_TRUE(App.SaveFileName.empty());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SafeSaveTest, ANewFileIsMadeWhereNoneWas) {
  App.DataFile = OpenSaveFile(target);
  ASSERT_NE(App.DataFile, nullptr);
  Save();
  EXPECT_EQ(SaveDir::Read(target), kNew);
  EXPECT_EQ(dir.Names(), (Names{"RUN1.TXT"}));
  EXPECT_TRUE(Messages().empty());
}

// A column that runs out ends the file after the last whole row, and that file is the save.
TEST_F(SafeSaveTest, AWriteThatEndsWithBufferEmptyIsPutInPlace) {
  plot->AddValue(2, 0, 5.0f);
  SaveDir::Write(target, kOld);
  App.DataFile = OpenSaveFile(target);
  ASSERT_NE(App.DataFile, nullptr);
  Save();
  EXPECT_EQ(SaveDir::Read(target), kNew);
  EXPECT_EQ(Messages(), (std::vector<ShownMessage>{{"Get Point", "Buffer Empty"}}));
}

TEST_F(SafeSaveTest, ASaveThatFailsLeavesTheOldFileAsItWasAndNoNewFile) {
  struct Case {
    const char* name;
    std::size_t room;  // bytes the disk takes
    bool closeFails;
    bool targetTaken;  // a folder is put where the target was, so the rename fails
    const char* text;
  };
  const Case cases[] = {
      {"half-way", 12, false, false, "Cannot Write the File"},
      {"at the close", 1000, true, false, "Cannot Write the File"},
      {"at the rename", 1000, false, true, "Cannot Replace the File"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    capture.Clear();
    std::filesystem::remove_all(target);
    SaveDir::Write(target, kOld);
    std::FILE* real = OpenSaveFile(target);
    ASSERT_NE(real, nullptr);
    FailingStream stream{real, c.room, c.closeFails};
    App.DataFile = c.targetTaken ? real : FailingStream::Over(stream);
    if (c.targetTaken) {
      std::filesystem::remove(target);
      std::filesystem::create_directories(target + "/inside");
    }
    Save();
    if (!c.targetTaken) {
      EXPECT_EQ(SaveDir::Read(target), kOld);
    }
    EXPECT_EQ(dir.Names(), (Names{"RUN1.TXT"}));
    EXPECT_EQ(Messages(), (std::vector<ShownMessage>{{"Writing Data", c.text}}));
  }
}

TEST_F(SafeSaveTest, NothingIsMadeForATargetThatCannotBeWritten) {
  const std::string readOnly = dir / "KEEP.DAT";
  SaveDir::Write(readOnly, kOld);
  ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
  std::filesystem::create_directory(dir / "folder");
  std::vector<std::string> names = {dir / "folder", dir / "missing/RUN1.TXT"};
  if (geteuid() != 0) names.push_back(readOnly);  // root may write any file
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(OpenSaveFile(name), nullptr);
    EXPECT_TRUE(App.SaveFileName.empty());
  }
  EXPECT_EQ(dir.Names(), (Names{"KEEP.DAT", "folder"}));
  EXPECT_EQ(SaveDir::Read(readOnly), kOld);
}

}  // namespace
