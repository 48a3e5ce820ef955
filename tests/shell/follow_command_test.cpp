// Files > Follow in the running program: the menu item reads the file again and follows
// it, the view keeps the user's choice as rows arrive, the commands that replace the
// columns end the follow, those that only read them let it go on, and a rotated file is
// read again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "display/view_scroll_bar.h"
#include "display/view_transform.h"
#include "files/file_select.h"
#include "files/file_thread.h"
#include "platform/probe.h"
#include "platform/simulate.h"
#include "shell/follow_command.h"
#include "shell/navigation.h"
#include "store/plot_manager.h"
#include "tests/files/save_dir.h"
#include "tests/shell/tracely_fixture.h"

namespace {

using namespace tracelytest;

// Rows "x 10x" for x = first .. last.
std::string Rows(int first, int last) {
  std::string text;
  for (int x = first; x <= last; ++x)
    text += std::to_string(x) + " " + std::to_string(10 * x) + "\n";
  return text;
}

// ServeMainUntil with a limit of its own, for what must not happen.
bool ServeMainWithin(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  return testwait::WaitUntil(done, limit, [] {
    pm::Qmsg m;
    if (pm::PeekMsg(App.habMain, &m, {}, 0, pm::WM_QUIT - 1, pm::PM_REMOVE) ||
        pm::PeekMsg(App.habMain, &m, {}, pm::WM_QUIT + 1, ~pm::Msg{0}, pm::PM_REMOVE)) {
      DispatchMainMessage(m);
    } else {
      pm::Sleep(1);
    }
  });
}

struct FollowCommandTest : TracelyFixture {
  SaveDir dir;
  std::string path = dir / "LOG.DAT";

  void TearDown() override {
    TracelyFixture::TearDown();
    SetFollowReads(false);
  }
  static void Post(std::uint16_t command) {
    ASSERT_TRUE(pm::PostMsg(App.hwndClient, pm::WM_COMMAND, Command(command), 0));
  }
  static bool Checked() {
    const auto item = pm::probe::QueryMenuItem(App.hwndFrame, IDM_FOLLOW);
    return item && item->checked;
  }
  static bool Rows(int rows) { return App.pPlot->RowCount.load() == rows; }
  void Append(int first, int last) { std::ofstream(path, std::ios::app) << ::Rows(first, last); }
  // The file read without Follow, then Files > Follow.
  void ReadThenFollow(int rows) {
    SaveDir::Write(path, ::Rows(1, rows));
    App.DataFileName = path;
    Post(IDM_READ);
    ASSERT_TRUE(ServeMainUntil([&] { return Rows(rows) && App.FileState.load() == FS_IDLE; }));
    ASSERT_FALSE(Checked());
    Post(IDM_FOLLOW);
    ASSERT_TRUE(ServeMainUntil([&] { return Rows(rows) && App.FileState.load() == FS_FOLLOW; }));
    EXPECT_TRUE(Checked());
  }
};

TEST_F(FollowCommandTest, TheWholeViewGrowsAndAZoomOnTheEndMovesAlong) {
  ReadThenFollow(10);
  ASSERT_TRUE(ServeMainUntil([] { return LimitsInForce().MaxX == 10.0; }));
  Append(11, 20);
  ASSERT_TRUE(ServeMainUntil([] { return LimitsInForce().MaxX == 20.0; }))
      << "the whole view grows with the data";
  EXPECT_EQ(LimitsInForce().MinX, 1.0);
  EXPECT_EQ(LimitsInForce().MaxY, 200.0f);

  // A zoom on the last five units moves along by the new rows, keeping its width, its
  // Y and the views Backspace goes back to.
  ShowView(LimitsShowing(15.0, 20.0, 0.0f, 100.0f));
  const std::size_t history = ViewHistorySize();
  Append(21, 22);
  ASSERT_TRUE(ServeMainUntil([] { return LimitsInForce().MaxX == 22.0; }));
  EXPECT_EQ(LimitsInForce().MinX, 17.0);
  EXPECT_EQ(LimitsInForce().MaxY, 100.0f);
  EXPECT_EQ(ViewHistorySize(), history);

  // With Auto fit Y, the moved view's Y is fitted to the rows it shows: 190..230 here.
  SetAutoFitY(true);
  Append(23, 23);
  ASSERT_TRUE(ServeMainUntil([] { return LimitsInForce().MaxX == 23.0; }));
  ASSERT_TRUE(ServeMainUntil([] { return LimitsInForce().MinY > 150.0f; }));
  EXPECT_LT(LimitsInForce().MinY, 190.0f);
  EXPECT_GT(LimitsInForce().MaxY, 230.0f);
  EXPECT_EQ(ViewHistorySize(), history);
  SetAutoFitY(false);

  // A zoom on the middle stays where it is.
  ShowView(LimitsShowing(5.0, 8.0, 0.0f, 100.0f));
  Append(24, 24);
  ASSERT_TRUE(ServeMainUntil([] { return Rows(24); }));
  EXPECT_FALSE(
      ServeMainWithin([] { return LimitsInForce().MinX != 5.0; }, std::chrono::milliseconds(300)));
  EXPECT_EQ(LimitsInForce().MaxX, 8.0);
  EXPECT_TRUE(capture.Messages().empty());
}

// Cut and Paste put other columns in place of the file's: the follow ends and the check
// mark goes. Copy only reads them: the follow goes on. Unchecking ends it, data kept.
TEST_F(FollowCommandTest, CommandsThatReplaceTheColumnsEndTheFollowAndCopyLetsItGoOn) {
  struct Case {
    const char* name;
    std::uint16_t command;
    bool goesOn;
  };
  const Case cases[] = {
      {"Copy", IDM_COPY, true},
      {"Cut", IDM_CUT, false},
      {"Paste", IDM_PASTE, false},
      {"Follow again", IDM_FOLLOW, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadThenFollow(5);
    Post(c.command);
    ASSERT_TRUE(ServeMainUntil([&] {
      return c.goesOn ? App.FileState.load() == FS_FOLLOW
                      : App.FileState.load() == FS_IDLE && !FollowOpen();
    }));
    EXPECT_EQ(Checked(), c.goesOn);
    EXPECT_EQ(Following(), c.goesOn);
    const int rows = App.pPlot->RowCount.load();
    Append(6, 7);
    if (c.goesOn) {
      EXPECT_TRUE(ServeMainUntil([] { return Rows(7); }));
      EndFollowing();
    } else {
      EXPECT_FALSE(ServeMainWithin([] { return Rows(7); }, std::chrono::milliseconds(300)));
      EXPECT_EQ(App.pPlot->RowCount.load(), rows);
    }
  }
}

TEST_F(FollowCommandTest, ARotatedFileIsReadAgainAndFollowed) {
  ReadThenFollow(5);
  std::filesystem::rename(path, path + ".1");
  SaveDir::Write(path, ::Rows(100, 102));
  ASSERT_TRUE(ServeMainUntil([] {
    return Rows(3) && App.FileState.load() == FS_FOLLOW && LimitsInForce().MinX == 100.0;
  }));
  Append(103, 104);
  EXPECT_TRUE(ServeMainUntil([] { return Rows(5) && LimitsInForce().MaxX == 104.0; }));
}

// Save as takes the rows loaded when it starts, and the follow goes on once the file is
// written: rows appended meanwhile are not lost.
TEST_F(FollowCommandTest, SaveAsWritesWhatIsLoadedAndTheFollowGoesOnAfter) {
  ReadThenFollow(5);
  RememberChoice(path);  // the dialog opens in the file's folder
  std::atomic<bool> typed{false}, stop{false};
  std::thread user([&] {
    const pm::Hab hab = pm::Initialize(0);
    while (!stop) {
      const auto modal = pm::probe::QueryModalWindow();
      if (modal && modal->kind == pm::probe::ModalWindowState::Kind::FileDialog) {
        typed = pm::simulate::TypeInModal("SAVED.DAT") &&
                pm::simulate::PressKeyInModal(pm::simulate::Key::Enter);
        break;
      }
      pm::Sleep(1);
    }
    pm::Terminate(hab);
  });
  Post(IDM_SAVEAS);
  const std::string saved = dir / "SAVED.DAT";
  const bool written = ServeMainUntil(
      [&] { return std::filesystem::exists(saved) && App.FileState.load() == FS_FOLLOW; });
  stop = true;
  user.join();
  ASSERT_TRUE(typed);
  ASSERT_TRUE(written);
  EXPECT_TRUE(Checked());
  Append(6, 8);
  EXPECT_TRUE(ServeMainUntil([] { return Rows(8); }));
  const std::string text = SaveDir::Read(saved);
  EXPECT_NE(text.find("\t5.000000\t50.000000"), std::string::npos) << text;
}

}  // namespace
