// Choosing a file: what a confirmed choice leaves remembered, and the real file dialog
// driven as a user would (title, where it opens, OK, Cancel, Help, the opening).
#include "files/file_select.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "files/safe_save.h"
#include "platform/probe.h"
#include "resources/ids.h"
#include "shell/help.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/files/save_dir.h"
#include "tests/wait_until.h"

namespace {

using namespace dialogtest;

// Runs without a dialog: RememberChoice alone sets what RememberedDirectory, RememberedPattern and
// InitialFileSpec answer. What one case leaves is overwritten by the next, so the order of the
// cases does not matter.
TEST(FileMemory, AConfirmedChoiceLeavesItsDirectoryAndExtension) {
  struct Case {
    const char* path;
    const char* directory;
    const char* pattern;
  };
  const Case cases[] = {
      {"/data/run/RUN1.TXT", "/data/run/", "*.TXT"},
      {"/data/x.ABCDEFG", "/data/", "*.ABCDE"},  // the dot and five letters
      {"/data/README", "/data/", "*"},
      {"/data/v1.2/README", "/data/v1.2/", "*"},  // a dot in a folder's name is no extension
      {"/data.dat", "/", "*.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    RememberChoice(c.path);
    EXPECT_EQ(RememberedDirectory(), c.directory);
    EXPECT_EQ(RememberedPattern(), c.pattern);
    EXPECT_EQ(InitialFileSpec(), std::string(c.directory) + c.pattern);
  }
  // The directory part is 1 + 300 + 1 = 302 characters with both slashes, which is where the
  // substr below cuts.
  const std::string deep = "/" + std::string(300, 'd') + "/" + std::string(200, 'f') + ".DAT";
  RememberChoice(deep);
  EXPECT_EQ(RememberedDirectory(), deep.substr(0, 302)) << "kept whole";
}

struct FileSelectTest : DialogFixture {
  SaveDir dir;
  // Taken when the fixture is constructed, before SetUp changes the working directory, so that
  // TearDown can go back to it.
  std::filesystem::path cwd = std::filesystem::current_path();
  std::string name = "DUDOZE.DAT";

  void SetUp() override {
    DialogFixture::SetUp();
    std::filesystem::current_path(dir.path);
    // The remembered choice outlives a test; without this, the folder of an earlier one would
    // decide where the first dialog opens.
    ForgetChoices();
    for (const char* file : {"run1.dat", "RUN2.TXT"}) SaveDir::Write(dir / file, "1 2\n");
  }
  void TearDown() override {
    // Closes the stream a test left open. A test that closes it itself must also null the pointer,
    // or it would be closed twice here.
    if (App.DataFile) std::fclose(App.DataFile);
    App.DataFile = nullptr;
    std::filesystem::current_path(cwd);
    DialogFixture::TearDown();
  }
  // OpenDataFile while the user does what user() does in the file dialog; what the dialog
  // showed when it opened goes to shown.
  int Open(std::uint32_t title, const char* mode, const std::function<bool()>& user,
           pm::probe::FileDialogState* shown = nullptr, std::string* titleShown = nullptr) {
    return WithUser(
        Kind::FileDialog,
        [&] {
          // Both are read before user() acts, because its typing or clicking may end the dialog.
          // Either pointer may be null when a test does not need the answer.
          if (titleShown) *titleShown = pm::probe::QueryModalWindow()->title;
          if (shown) *shown = *pm::probe::QueryFileDialog();
          return user();
        },
        [&] { return OpenDataFile(title, name, mode); });
  }
  static std::function<bool()> Choose(std::string typed) {
    // Captures the text by value, since the returned function runs after this call has ended.
    // Enter is pressed only if the typing succeeded.
    return [typed] { return sim::TypeInModal(typed) && sim::PressKeyInModal(sim::Key::Enter); };
  }
};

TEST_F(FileSelectTest, OpenStartsInTheWorkingDirectoryAndOpensTheChosenFile) {
  pm::probe::FileDialogState shown;
  std::string title;
  ASSERT_EQ(Open(IDS_OPEN_TITLE, "r", Choose("RUN2.TXT"), &shown, &title), 1);
  EXPECT_EQ(title, "Tracely Open File");
  EXPECT_EQ(std::filesystem::path(shown.directory), dir.path);
  EXPECT_EQ(shown.nameFilter, "*.DAT");
  EXPECT_EQ(shown.nameFilters,
            (std::vector<std::string>{"*.DAT", "CSV files (*.csv)", "All files (*)"}));
  EXPECT_EQ(shown.okText, "OK");
  EXPECT_TRUE(shown.helpButton);
  // Only the bare name was typed; the name comes back with the dialog's directory in front.
  EXPECT_EQ(name, dir / "RUN2.TXT");
  ASSERT_NE(App.DataFile, nullptr);
  char text[8] = "";
  EXPECT_NE(std::fgets(text, sizeof text, App.DataFile), nullptr);
  EXPECT_STREQ(text, "1 2\n");
  // Closed and nulled before the second Open stores its own stream; that later one is left to
  // TearDown.
  std::fclose(App.DataFile);
  App.DataFile = nullptr;

  // The next dialog opens where the last choice was made, on its extension.
  ASSERT_EQ(Open(IDS_IMPORT_TITLE, "r", Choose("run1.dat"), &shown, &title), 1);
  EXPECT_EQ(title, "Tracely Import FIle");
  // Comes from RUN2.TXT, chosen in the first dialog; shown is filled before run1.dat is typed.
  EXPECT_EQ(shown.nameFilter, "*.TXT");
  EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(FileSelectTest, CancelChangesNothingAndAFileThatWillNotOpenIsReported) {
  ASSERT_EQ(Open(IDS_OPEN_TITLE, "r", [] { return sim::ClickButtonInModal("Cancel"); }), 0);
  EXPECT_EQ(name, "DUDOZE.DAT");
  EXPECT_EQ(App.DataFile, nullptr);
  EXPECT_EQ(RememberedPattern(), "*.DAT");
  EXPECT_TRUE(capture.Messages().empty());

  // Returns 0 like a cancel; what tells the two apart is the changed name and the one message.
  ASSERT_EQ(Open(IDS_OPEN_TITLE, "r", Choose("missing.txt")), 0);
  EXPECT_EQ(App.DataFile, nullptr);
  EXPECT_EQ(name, dir / "missing.txt") << "a later Read tries it again";
  EXPECT_EQ(capture.Messages(), (std::vector<ShownMessage>{{"FileOpen", "File cannot be opened"}}));
}

// Open and Import open a pipe without waiting for a writer, as Read does.
TEST_F(FileSelectTest, APipeOpensWithoutWaitingForAWriter) {
  ASSERT_EQ(mkfifo((dir / "PIPE.DAT").c_str(), 0600), 0);
  ASSERT_EQ(Open(IDS_IMPORT_TITLE, "r", Choose("PIPE.DAT")), 1);
  EXPECT_EQ(name, dir / "PIPE.DAT");
  EXPECT_NE(App.DataFile, nullptr);
  EXPECT_TRUE(capture.Messages().empty());
}

// A cut at 40 characters would make every file in a deep folder fail to open.
TEST_F(FileSelectTest, AFileInADeepFolderOpensByItsWholePath) {
  const std::string deep = dir / (std::string(60, 'd') + "/" + std::string(60, 'e'));
  std::filesystem::create_directories(deep);
  SaveDir::Write(deep + "/RUN3.DAT", "3\n");
  // Only the path is remembered, so RUN1.DAT need not exist; it makes the dialog open in the deep
  // folder, where a bare RUN3.DAT is enough.
  RememberChoice(deep + "/RUN1.DAT");
  ASSERT_EQ(Open(IDS_OPEN_TITLE, "r", Choose("RUN3.DAT")), 1);
  EXPECT_EQ(name, deep + "/RUN3.DAT");
  EXPECT_NE(App.DataFile, nullptr);
  EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(FileSelectTest, SaveAsWritesANewFileBesideTheOneItReplaces) {
  std::string title;
  ASSERT_EQ(Open(IDS_SAVE_TITLE, "w", Choose("RUN2.TXT"), nullptr, &title), 1);
  EXPECT_EQ(title, "Tracely Save File");
  EXPECT_EQ(App.SaveTargetName, dir / "RUN2.TXT");
  // The new file lies in the target's own folder under SaveFileName, while SaveTargetName keeps
  // the name that was chosen.
  EXPECT_EQ(std::filesystem::path(App.SaveFileName).parent_path(), dir.path);
  EXPECT_EQ(SaveDir::Read(dir / "RUN2.TXT"), "1 2\n") << "not emptied by the opening";
  // Ends the save as not completed: the new file goes, and the folder holds just the two files
  // from SetUp.
  FinishSave(false, App.FileState);
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"RUN2.TXT", "run1.dat"}));
}

TEST_F(FileSelectTest, HelpShowsTheFileDialogsPanelWhileTheDialogStaysOpen) {
  pm::SetWindowPos(App.hwndFrame, {}, 0, 0, 400, 300, pm::SWP_SIZE | pm::SWP_SHOW);
  InitHelp();
  ASSERT_TRUE(HelpEnabled());
  bool stillOpen = false;
  std::string panel;
  ASSERT_EQ(Open(IDS_OPEN_TITLE, "r",
                 [&] {
                   if (!sim::ClickButtonInModal("Help")) return false;
                   testwait::WaitUntil(
                       [&] {
                         // The text is copied only once the window is shown. If the wait runs out,
                         // panel stays empty and the check of its first words fails.
                         const auto help = pm::probe::QueryHelpWindow(HelpInstance());
                         if (help && help->shown) panel = help->text;
                         return help && help->shown;
                       },
                       kLimit, pmtest::PauseServingSends);
                   // Asked after the help has appeared and before Cancel, the only moment that
                   // shows both open together.
                   const auto modal = pm::probe::QueryModalWindow();
                   stillOpen = modal && modal->kind == Kind::FileDialog;
                   return sim::ClickButtonInModal("Cancel");
                 }),
            0);
  EXPECT_TRUE(stillOpen);
  // Position 0 means the panel begins with these words; finding them further down would fail.
  EXPECT_EQ(panel.find("Choosing a file"), 0u);
  EXPECT_TRUE(capture.Messages().empty());
}

}  // namespace
