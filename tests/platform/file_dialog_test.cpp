// The file dialog: its initial directory and pattern (matching names in any case), OK with a
// name that does not exist yet, Cancel, and the Help button reaching the dialog procedure
// while the dialog stays open, with a help window the user can use meanwhile.
#include <atomic>
#include <filesystem>
#include <fstream>

#include "fixture.h"
#include "modal_fixture.h"
#include "platform/dialogs.h"
#include "platform/help.h"
#include "platform/simulate.h"
#include "recorder.h"
#include "test_resources.h"
#include "tests/files/save_dir.h"
#include "tests/wait_until.h"

namespace {

using namespace pmtest;
namespace sim = pm::simulate;
namespace fs = std::filesystem;
using Kind = pm::probe::ModalWindowState::Kind;

// The program's file dialog procedure: help on WM_HELP, the rest to the default one.
pm::Hwnd gHelp;
std::atomic<int> gHelpRequests{0};
pm::MResult FileDialogProc(pm::Hwnd hwnd, pm::Msg msg, pm::MParam mp1, pm::MParam mp2) {
  if (msg == pm::WM_HELP && pm::LowShort(mp1) == pm::DID_HELP_PB) {
    ++gHelpRequests;
    pm::SendMsg(gHelp, pm::HM_DISPLAY_HELP, 20809, pm::HM_RESOURCEID);
    return 0;
  }
  return pm::DefFileDlgProc(hwnd, msg, mp1, mp2);
}

class FileDialogTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    RegisterTestResources();
    gRecorded.clear();
    window = std::make_unique<Frame>(hab, &RecordingWindowProc);
    for (const char* name : {"run1.dat", "RUN2.DAT", "notes.txt"})
      SaveDir::Write(dir / name, "1\n");
    dialog.flags = pm::FDS_CENTER | pm::FDS_HELPBUTTON | pm::FDS_OPEN_DIALOG;
    dialog.title = "Tracely Open File";
    dialog.okButton = "OK";
    dialog.proc = &FileDialogProc;
    dialog.fullFile = dir / "*.DAT";
  }
  void TearDown() override {
    window.reset();
    LayerTest::TearDown();
  }
  // Runs the file dialog while a helper thread does what the user does once it shows.
  void RunWhile(const std::function<bool(const pm::probe::ModalWindowState&)>& user) {
    std::atomic<bool> done{false};
    std::atomic<bool> acted{false};
    Helper helper(
        [&](pm::Hab) {
          const auto shown = WaitForModal(Kind::FileDialog);
          acted = shown && user(*shown);
          done = true;
        },
        false);
    EXPECT_TRUE(pm::FileDlg(pm::HWND_DESKTOP, window->frame, &dialog));
    EXPECT_TRUE(WaitFor([&] { return done.load(); }));
    EXPECT_TRUE(acted);
  }
  std::unique_ptr<Frame> window;
  SaveDir dir;
  pm::FileDialog dialog;
};

// The names the dialog lists, once they include want (Qt reads them in the background).
std::vector<std::string> ListedOnce(const std::string& want) {
  std::optional<pm::probe::FileDialogState> state;
  testwait::WaitUntil(
      [&] {
        state = pm::probe::QueryFileDialog();
        return state &&
               std::find(state->names.begin(), state->names.end(), want) != state->names.end();
      },
      kLimit, PauseServingSends);
  return state ? state->names : std::vector<std::string>{};
}

TEST_F(FileDialogTest, ItOpensOnTheDirectoryAndPatternAndTakesANameThatDoesNotExistYet) {
  std::optional<pm::probe::FileDialogState> state;
  std::vector<std::string> names;
  RunWhile([&](const pm::probe::ModalWindowState& shown) {
    names = ListedOnce("run1.dat");
    state = pm::probe::QueryFileDialog();
    return shown.title == "Tracely Open File" && sim::TypeInModal("new.dat") &&
           sim::PressKeyInModal(sim::Key::Enter);
  });
  // What was typed went to the dialog's name field, none of it to the frame's client.
  EXPECT_TRUE(Recorded({pm::WM_CHAR}).empty());
  ASSERT_TRUE(state);
  EXPECT_EQ(fs::path(state->directory), dir.path);
  EXPECT_EQ(state->okText, "OK");
  EXPECT_TRUE(state->helpButton);
  EXPECT_EQ(names, (std::vector<std::string>{"RUN2.DAT", "run1.dat"}));
  EXPECT_EQ(dialog.result, pm::DID_OK);
  EXPECT_EQ(dialog.fullFile, dir / "new.dat");
  EXPECT_FALSE(fs::exists(dir / "new.dat"));  // choosing is not creating
}

// Other files are one choice away: the remembered pattern first, then every file.
TEST_F(FileDialogTest, ItOffersAllFilesAfterThePattern) {
  std::optional<pm::probe::FileDialogState> first;
  std::vector<std::string> all;
  RunWhile([&](const auto&) {
    ListedOnce("run1.dat");
    first = pm::probe::QueryFileDialog();
    if (!sim::ChooseFileDialogFilter("All files (*)")) {
      sim::PressKeyInModal(sim::Key::Escape);  // the dialog must end all the same
      return false;
    }
    all = ListedOnce("notes.txt");
    return sim::TypeInModal("notes.txt") && sim::PressKeyInModal(sim::Key::Enter);
  });
  ASSERT_TRUE(first);
  EXPECT_EQ(first->nameFilters, (std::vector<std::string>{"*.DAT", "All files (*)"}));
  EXPECT_EQ(first->nameFilter, "*.DAT");
  EXPECT_EQ(all, (std::vector<std::string>{"RUN2.DAT", "notes.txt", "run1.dat"}));
  EXPECT_EQ(dialog.fullFile, dir / "notes.txt");
}

TEST_F(FileDialogTest, OkTakesTheChosenFileAndCancelLeavesTheFullFileNameAsItWas) {
  RunWhile(
      [](const auto&) { return sim::TypeInModal("RUN2.DAT") && sim::ClickButtonInModal("OK"); });
  EXPECT_EQ(dialog.result, pm::DID_OK);
  EXPECT_EQ(dialog.fullFile, dir / "RUN2.DAT");

  dialog.fullFile = dir / "*.TXT";
  RunWhile(
      [](const auto&) { return sim::TypeInModal("other") && sim::ClickButtonInModal("Cancel"); });
  EXPECT_EQ(dialog.result, pm::DID_CANCEL);
  EXPECT_EQ(dialog.fullFile, dir / "*.TXT");

  RunWhile([](const auto&) { return sim::PressKeyInModal(sim::Key::Escape); });
  EXPECT_EQ(dialog.result, pm::DID_CANCEL);
}

TEST_F(FileDialogTest, HelpReachesTheProcedureWhileTheDialogStaysOpenAndItsHelpIsUsable) {
  const std::string library = dir / "TEST.HLP";
  std::ofstream(library) << ":panel 20809 Choosing a File\nPick the data file to read.\n";
  pm::HelpInit init;
  init.helpTable = 0xFFFF0000 | kHelpTable;
  init.helpWindowTitle = "Tracely Help";
  init.helpLibraryName = library;
  gHelp = pm::CreateHelpInstance(hab, &init);
  ASSERT_TRUE(gHelp);
  gHelpRequests = 0;

  std::optional<pm::probe::HelpWindowState> help;
  bool stillOpen = false;
  RunWhile([&](const auto&) {
    if (!sim::ClickButtonInModal("Help")) return false;
    testwait::WaitUntil([] { return gHelpRequests != 0; }, kLimit, PauseServingSends);
    // The user selects the help text while the file dialog is still open.
    sim::SelectAllInHelpWindow(gHelp);
    help = pm::probe::QueryHelpWindow(gHelp);
    const auto modal = pm::probe::QueryModalWindow();
    stillOpen = modal && modal->kind == Kind::FileDialog;
    return sim::ClickButtonInModal("Cancel");
  });
  EXPECT_EQ(gHelpRequests.load(), 1);
  EXPECT_TRUE(stillOpen);
  ASSERT_TRUE(help);
  EXPECT_TRUE(help->shown);
  EXPECT_NE(help->text.find("Pick the data file to read."), std::string::npos);
  EXPECT_NE(help->selected.find("Choosing a File"), std::string::npos);
  EXPECT_EQ(dialog.result, pm::DID_CANCEL);
  pm::DestroyHelpInstance(gHelp);
}

}  // namespace
