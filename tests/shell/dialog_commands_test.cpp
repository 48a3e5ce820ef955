// The commands that ask the user: what they hand to the file worker, what they refuse
// before a file is chosen, and nothing at all while the worker will not stop.
#include "shell/dialog_commands.h"

#include <atomic>
#include <thread>

#include "app/drawing_messages.h"
#include "dialogs/binary_dialog.h"
#include "display/legend.h"
#include "platform/controls.h"
#include "resources/ids.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/files/save_dir.h"

namespace {

using namespace dialogtest;

// From the Binary Format dialog's count field, Tab goes round OK, Cancel and Help back to it.
constexpr int kCountSelected = 4;

struct DialogCommandsTest : DialogFixture {
  SaveDir dir;

  void SetUp() override {
    DialogFixture::SetUp();
    KeptBinaryFormat() = BinaryFormat{};
    App.FileState = FS_IDLE;
    App.BinaryReadParams = {};
    SaveDir::Write(dir / "DATA.F32", std::string(16, '\0'));
    ASSERT_TRUE(plot->AddValue(0, 0, 5.0f));  // data that must stay unless the read replaces it
  }
  void TearDown() override {
    if (App.DataFile) std::fclose(App.DataFile);
    App.DataFile = nullptr;
    App.FileState = FS_IDLE;
    DialogFixture::TearDown();
  }
  // Runs command while a helper acts in the dialogs it shows: user() in the first, and
  // fileName typed into a file dialog if one follows. Any other modal window is closed
  // with Escape. What showed, in order, goes to shown.
  void Run(void (*command)(), const std::function<bool()>& user, const char* fileName,
           std::vector<Kind>* shown = nullptr) {
    std::atomic<bool> ended{false};
    std::atomic<bool> helped{false};
    std::atomic<bool> acted{true};
    std::vector<Kind> kinds;
    std::thread helper([&] {
      const pm::Hab hab = pm::Initialize(0);
      bool first = true;
      while (!ended) {
        const auto modal = pm::probe::QueryModalWindow();
        if (!modal) {
          pm::Sleep(1);
          continue;
        }
        kinds.push_back(modal->kind);
        const std::size_t before = kinds.size();
        bool ok;
        if (first && user) {
          ok = user();
        } else if (modal->kind == Kind::FileDialog && fileName) {
          ok = sim::TypeInModal(fileName) && sim::PressKeyInModal(sim::Key::Enter);
        } else {
          ok = sim::PressKeyInModal(sim::Key::Escape);
        }
        first = false;
        if (!ok) acted = false;
        // Until this window is gone.
        while (!ended && kinds.size() == before) {
          const auto now = pm::probe::QueryModalWindow();
          if (!now || now->kind != modal->kind || now->title != modal->title) break;
          pm::Sleep(1);
        }
      }
      pm::Terminate(hab);
      helped = true;
    });
    command();
    ended = true;
    // The helper's questions about modal windows are answered by this thread.
    pm::Qmsg m;
    while (!helped)
      if (pm::PeekMsg(App.habMain, &m, {}, 0, 0, pm::PM_REMOVE)) pm::DispatchMsg(App.habMain, m);
    helper.join();
    EXPECT_TRUE(acted);
    if (shown) *shown = kinds;
  }
};

TEST_F(DialogCommandsTest, BinaryHandsTheFormatToTheWorkerAfterTheFile) {
  struct Case {
    const char* name;
    std::vector<const char*> boxes;
    const char* count;
    BinaryReadParams params;
    bool cleared;
  };
  const Case cases[] = {
      {"two floats", {"float"}, "2", {2, 0, BT_FLOAT}, true},
      {"appended", {"double", "Append to Existing"}, "1", {1, 0, BT_DOUBLE}, false},
      {"numbered, so not appended",
       {"Integer", "Increment Col 1", "Append to Existing"},
       "4",
       {4, 1, BT_INT},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeptBinaryFormat() = BinaryFormat{};
    plot->ClearBuff();
    ASSERT_TRUE(plot->AddValue(0, 0, 5.0f));
    App.FileState = FS_IDLE;
    std::vector<Kind> shown;
    Run(
        &BinaryCommand,
        [&] {
          // The count first: a click on a box gives the box the keyboard.
          if (!TypeAfterTabs(kCountSelected, c.count)) return false;
          for (const char* box : c.boxes)
            if (!sim::ClickButtonInModal(box)) return false;
          return sim::ClickButtonInModal("OK");
        },
        (dir / "DATA.F32").c_str(), &shown);
    EXPECT_EQ(shown, (std::vector<Kind>{Kind::Dialog, Kind::FileDialog}));
    EXPECT_EQ(App.FileState.load(), FS_READBINARY);
    EXPECT_EQ(App.BinaryReadParams.columnCount, c.params.columnCount);
    EXPECT_EQ(App.BinaryReadParams.incrementCol1, c.params.incrementCol1);
    EXPECT_EQ(App.BinaryReadParams.elementType, c.params.elementType);
    EXPECT_EQ(plot->RowCount.load(), c.cleared ? 0 : 1);
    EXPECT_NE(App.DataFile, nullptr);
    EXPECT_EQ(App.DataFileName, dir / "DATA.F32");
    std::fclose(App.DataFile);
    App.DataFile = nullptr;
  }
  EXPECT_TRUE(capture.Messages().empty());
}

// Checked right after the dialog: no file dialog, no data cleared, nothing for the worker.
TEST_F(DialogCommandsTest, BinaryRefusesAFormatTheReaderCannotHold) {
  struct Case {
    const char* box;  // null: none
    const char* count;
    const char* text;
  };
  const Case cases[] = {
      {nullptr, "1", "Check one Assumed Data Format"},
      {"float", "0", "Number Columns must be 1 to 40 for float"},
      {"Integer", "-3", "Number Columns must be 1 to 40 for Integer"},
      {"double", "21", "Number Columns must be 1 to 20 for double"},
      {"unsigned byte", "161", "Number Columns must be 1 to 160 for unsigned byte"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    KeptBinaryFormat() = BinaryFormat{};
    capture.Clear();
    std::vector<Kind> shown;
    Run(
        &BinaryCommand,
        [&] {
          return TypeAfterTabs(kCountSelected, c.count) &&
                 (!c.box || sim::ClickButtonInModal(c.box)) && sim::ClickButtonInModal("OK");
        },
        nullptr, &shown);
    EXPECT_EQ(shown, (std::vector<Kind>{Kind::Dialog}));
    EXPECT_EQ(capture.Messages(), (std::vector<ShownMessage>{{"Binary Dialog", c.text}}));
    EXPECT_EQ(App.FileState.load(), FS_IDLE);
    EXPECT_EQ(plot->RowCount.load(), 1);
    EXPECT_EQ(App.DataFile, nullptr);
  }
}

// A worker that did not end idle may still use DataFile and the data: nothing is shown.
TEST_F(DialogCommandsTest, CommandsThatNeedTheWorkerDoNothingWhileItWillNotStop) {
  App.hevFiles = pm::Hev{};  // the abort's wait fails at once
  for (void (*command)() : {&OpenCommand, &ImportCommand, &SaveAsCommand, &BinaryCommand}) {
    App.FileState = FS_READTEXT;
    capture.Clear();
    std::vector<Kind> shown;
    Run(command, nullptr, nullptr, &shown);
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].caption, "Error in File Op");
    EXPECT_EQ(App.DataFile, nullptr);
    EXPECT_EQ(plot->RowCount.load(), 1);
  }
}

// OK without changes applies the data's extent; time stamps reach the view exactly.
TEST_F(DialogCommandsTest, AxisAppliesTheExtentOfTimeStampsExactly) {
  plot->ClearBuff();
  ASSERT_TRUE(plot->AddValue(0, 0, 1703400000.125) && plot->AddValue(0, 1, -2.0f));
  ASSERT_TRUE(plot->AddValue(1, 0, 1703400010.001) && plot->AddValue(1, 1, 2.0f));
  App.hmqDraw = App.hmqMain;  // UM_SCALE comes to this thread's queue
  WithUser(
      Kind::Dialog, [] { return sim::PressKeyInModal(sim::Key::Enter); },
      [] {
        AxisCommand();
        return 0;
      });
  App.hmqDraw = pm::Hmq{};
  pm::Qmsg m;
  ASSERT_TRUE(pm::PeekMsg(App.habMain, &m, {}, UM_SCALE, UM_SCALE, pm::PM_REMOVE));
  const std::unique_ptr<AxisLimits> view = TakeScale(m);
  EXPECT_EQ(view->MinX, 1703400000.125);
  EXPECT_EQ(view->MaxX, 1703400010.001);
  EXPECT_EQ(view->MinY, -2.0f);
  EXPECT_EQ(view->MaxY, 2.0f);
  EXPECT_EQ(view->MagX, 1.0f);
  EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(DialogCommandsTest, ColumnsCountsTheTracesDrawn) {
  Run(
      &ColumnsCommand,
      [] {
        return sim::ClickButtonInModal(" 1") && sim::ClickButtonInModal("12") &&
               sim::ClickButtonInModal("OK");
      },
      nullptr);
  EXPECT_EQ(plot->EnabledCount.load(), 1);
  EXPECT_EQ(plot->ColumnFlags[12].load(), 1);
}

TEST_F(DialogCommandsTest, HeadingsTurnsTheLegendOverAndChecksItsMenuItem) {
  const pm::Hwnd menu = pm::WindowFromId(App.hwndFrame, pm::FID_MENU);
  const auto checked = [&] {
    return pm::SendMsg(menu, pm::MM_QUERYITEMATTR, pm::MpFromShorts(IDM_HEADINGS, 1),
                       pm::MIA_CHECKED) == pm::MIA_CHECKED;
  };
  ASSERT_FALSE(IsLegendShown());
  EXPECT_FALSE(checked());
  ToggleLegend();
  EXPECT_TRUE(IsLegendShown());
  EXPECT_TRUE(checked());
  ToggleLegend();
  EXPECT_FALSE(IsLegendShown());
  EXPECT_FALSE(checked());
}

}  // namespace
