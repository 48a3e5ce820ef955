// The clipboard within one process: a block with its size beside its plain text, text of
// other programs that is no block, the need to open it, and its exclusive use between
// threads. Between two processes it is tested under Xvfb (clipboard_e2e_test.cpp).
#include <atomic>
#include <cstring>
#include <vector>

#include "fixture.h"
#include "modal_fixture.h"
#include "platform/clipboard.h"
#include "platform/control.h"
#include "platform/probe.h"

namespace {

using namespace pmtest;

std::vector<unsigned char> Block(std::size_t size) {
  std::vector<unsigned char> block(size);
  for (std::size_t i = 0; i < size; ++i) block[i] = static_cast<unsigned char>(i * 7 + 1);
  return block;
}

class ClipboardTest : public LayerTest {
 protected:
  bool Put(const std::vector<unsigned char>& block, std::string_view text) {
    return pm::OpenClipbrd(hab) &&
           pm::SetClipbrdData(hab, block.data(), static_cast<std::uint32_t>(block.size()), text,
                              pm::CF_TEXT, pm::CFI_POINTER) &&
           pm::CloseClipbrd(hab);
  }
  // What a paste finds: whether there is text, and the block's bytes.
  std::pair<bool, std::vector<unsigned char>> Take() {
    EXPECT_TRUE(pm::OpenClipbrd(hab));
    std::uint32_t info = 0;
    const bool text = pm::QueryClipbrdFmtInfo(hab, pm::CF_TEXT, &info);
    std::uint32_t size = 0;
    void* copy = pm::QueryClipbrdData(hab, pm::CF_TEXT, &size);
    std::vector<unsigned char> bytes;
    if (copy != nullptr) {
      bytes.assign(static_cast<unsigned char*>(copy), static_cast<unsigned char*>(copy) + size);
      EXPECT_EQ(pm::FreeMem(copy), pm::NO_ERROR);
    }
    if (text) {
      EXPECT_EQ(info, pm::CFI_POINTER);
    }
    EXPECT_TRUE(pm::CloseClipbrd(hab));
    return {text, bytes};
  }
};

TEST_F(ClipboardTest, ABlockTravelsWithItsSizeBesideTheTextGivenForOtherPrograms) {
  const auto block = Block(120);
  ASSERT_TRUE(Put(block, "0\t1\n1\t2\n"));
  const auto [text, bytes] = Take();
  EXPECT_TRUE(text);
  EXPECT_EQ(bytes, block);
  EXPECT_EQ(pm::probe::ClipboardText(), "0\t1\n1\t2\n");
}

TEST_F(ClipboardTest, TextOfAnotherProgramIsTextButNoBlockAndAnEmptyClipboardIsNeither) {
  ASSERT_TRUE(pm::probe::SetClipboardText("plain words"));
  auto [text, bytes] = Take();
  EXPECT_TRUE(text);
  EXPECT_TRUE(bytes.empty());

  ASSERT_TRUE(pm::OpenClipbrd(hab));
  ASSERT_TRUE(pm::EmptyClipbrd(hab));
  ASSERT_TRUE(pm::CloseClipbrd(hab));
  std::tie(text, bytes) = Take();
  EXPECT_FALSE(text);
  EXPECT_TRUE(bytes.empty());
}

TEST_F(ClipboardTest, TheDataCallsNeedTheClipboardOpenAndTheTextFormat) {
  const auto block = Block(8);
  EXPECT_FALSE(pm::SetClipbrdData(hab, block.data(), 8, "", pm::CF_TEXT, pm::CFI_POINTER));
  EXPECT_EQ(pm::ErrorCode(pm::GetLastError(hab)), pm::ERR_CLIPBOARD_NOT_OPEN);
  EXPECT_FALSE(pm::CloseClipbrd(hab));
  ASSERT_TRUE(pm::OpenClipbrd(hab));
  EXPECT_FALSE(pm::SetClipbrdData(hab, block.data(), 8, "", 2, pm::CFI_POINTER));
  EXPECT_EQ(pm::ErrorCode(pm::GetLastError(hab)), pm::ERR_INVALID_FORMAT);
  EXPECT_FALSE(pm::SetClipbrdData(hab, block.data(), 8, "", pm::CF_TEXT, 0));
  // Opening again on the same thread is counted.
  ASSERT_TRUE(pm::OpenClipbrd(hab));
  EXPECT_TRUE(pm::CloseClipbrd(hab));
  EXPECT_TRUE(pm::SetClipbrdData(hab, block.data(), 8, "", pm::CF_TEXT, pm::CFI_POINTER));
  EXPECT_TRUE(pm::CloseClipbrd(hab));
  EXPECT_FALSE(pm::CloseClipbrd(hab));
}

// The blocks set while the clipboard is open travel together, each in its own format; the
// next open's blocks take the place of all of them.
TEST_F(ClipboardTest, BlocksSetInOneOpenTravelTogetherAndTheNextOpenReplacesThem) {
  const auto query = [this](std::uint32_t format) {
    std::uint32_t size = 0;
    void* copy = pm::QueryClipbrdData(hab, format, &size);
    std::vector<unsigned char> bytes;
    if (copy != nullptr) {
      bytes.assign(static_cast<unsigned char*>(copy), static_cast<unsigned char*>(copy) + size);
      EXPECT_EQ(pm::FreeMem(copy), pm::NO_ERROR);
    }
    return bytes;
  };
  const auto narrow = Block(60), wide = Block(68);
  ASSERT_TRUE(pm::OpenClipbrd(hab));
  ASSERT_TRUE(pm::SetClipbrdData(hab, narrow.data(), 60, "1\t2\n", pm::CF_TEXT, pm::CFI_POINTER));
  ASSERT_TRUE(
      pm::SetClipbrdData(hab, wide.data(), 68, "1\t2\n", pm::CF_CLIPBLOCK_X64, pm::CFI_POINTER));
  ASSERT_TRUE(pm::CloseClipbrd(hab));
  ASSERT_TRUE(pm::OpenClipbrd(hab));
  EXPECT_EQ(query(pm::CF_TEXT), narrow);
  EXPECT_EQ(query(pm::CF_CLIPBLOCK_X64), wide);
  std::uint32_t info = 0;
  EXPECT_TRUE(pm::QueryClipbrdFmtInfo(hab, pm::CF_CLIPBLOCK_X64, &info));
  EXPECT_EQ(info, pm::CFI_POINTER);
  ASSERT_TRUE(pm::CloseClipbrd(hab));
  EXPECT_EQ(pm::probe::ClipboardText(), "1\t2\n");

  ASSERT_TRUE(Put(narrow, "again"));  // one block alone, in a later open
  ASSERT_TRUE(pm::OpenClipbrd(hab));
  EXPECT_EQ(query(pm::CF_TEXT), narrow);
  EXPECT_TRUE(query(pm::CF_CLIPBLOCK_X64).empty());
  EXPECT_FALSE(pm::QueryClipbrdFmtInfo(hab, pm::CF_CLIPBLOCK_X64, nullptr));
  // Plain text is text of CF_TEXT only.
  ASSERT_TRUE(pm::CloseClipbrd(hab));
  ASSERT_TRUE(pm::probe::SetClipboardText("plain words"));
  ASSERT_TRUE(pm::OpenClipbrd(hab));
  EXPECT_FALSE(pm::QueryClipbrdFmtInfo(hab, pm::CF_CLIPBLOCK_X64, nullptr));
  EXPECT_TRUE(query(pm::CF_CLIPBLOCK_X64).empty());
  // EmptyClipbrd forgets the blocks set before it.
  ASSERT_TRUE(pm::SetClipbrdData(hab, wide.data(), 68, "", pm::CF_CLIPBLOCK_X64, pm::CFI_POINTER));
  ASSERT_TRUE(pm::EmptyClipbrd(hab));
  ASSERT_TRUE(pm::SetClipbrdData(hab, narrow.data(), 60, "", pm::CF_TEXT, pm::CFI_POINTER));
  EXPECT_TRUE(query(pm::CF_CLIPBLOCK_X64).empty());
  EXPECT_EQ(query(pm::CF_TEXT), narrow);
  ASSERT_TRUE(pm::CloseClipbrd(hab));
}

// Another thread's open waits until the clipboard is closed, and then sees what was put
// there; a thread that ends with the clipboard open does not keep it.
TEST_F(ClipboardTest, OneThreadAtATimeHasTheClipboardOpen) {
  ASSERT_TRUE(pm::OpenClipbrd(hab));
  std::atomic<bool> closed{false};
  std::atomic<bool> openedBeforeClose{false};
  std::atomic<bool> done{false};
  std::vector<unsigned char> seen;
  Helper other([&](pm::Hab h) {
    pm::OpenClipbrd(h);
    openedBeforeClose = !closed;
    std::uint32_t size = 0;
    if (void* copy = pm::QueryClipbrdData(h, pm::CF_TEXT, &size)) {
      seen.assign(static_cast<unsigned char*>(copy), static_cast<unsigned char*>(copy) + size);
      pm::FreeMem(copy);
    }
    pm::CloseClipbrd(h);
    done = true;
  });
  const auto block = Block(60);
  ASSERT_TRUE(pm::SetClipbrdData(hab, block.data(), 60, "x", pm::CF_TEXT, pm::CFI_POINTER));
  closed = true;
  ASSERT_TRUE(pm::CloseClipbrd(hab));
  ASSERT_TRUE(WaitFor([&] { return done.load(); }));
  EXPECT_FALSE(openedBeforeClose);
  EXPECT_EQ(seen, block);

  std::atomic<bool> opened{false};
  {
    Helper leaver([&](pm::Hab h) { opened = pm::OpenClipbrd(h); });
  }
  ASSERT_TRUE(opened);
  EXPECT_TRUE(pm::OpenClipbrd(hab));
  EXPECT_TRUE(pm::CloseClipbrd(hab));
}

}  // namespace
