// The help instance over the program's own help library: a panel for every id the program
// and its help tables name, links that lead somewhere, F1 over a menu item, and help that
// stays off after a failed set-up.
#include "shell/help.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "app/app_state.h"
#include "platform/controls.h"
#include "platform/help.h"
#include "platform/messages.h"
#include "platform/probe.h"
#include "platform/resources.h"
#include "platform/simulate.h"
#include "platform/windows.h"
#include "resources/ids.h"
#include "resources/resources.h"
#include "tests/app/message_capture.h"
#include "tests/display/layer_fixture.h"

namespace {

namespace sim = pm::simulate;
using layertest::ServeUntil;

// The library as the build leaves it beside this test.
std::string LibraryText() {
  // If the file cannot be opened the text comes back empty, which the panel counts below turn into
  // a failure.
  std::ifstream in(TRACELY_HELP_LIBRARY);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each test gets its own copy of the program's resources. A change to them has to come before
// StartHelp, which registers them and then sets help up.
struct HelpTest : testing::Test {
  MessageCapture capture;
  pm::Resources resources = ProgramResources();

  void SetUp() override {
    App.habMain = pm::Initialize(0);
    ASSERT_TRUE(App.habMain);
    App.hmqMain = pm::CreateMsgQueue(App.habMain, 0);
    ASSERT_TRUE(pm::RegisterClass(App.habMain, "TestClient", &pm::DefWindowProc, 0, 0));
  }
  void TearDown() override {
    // The frame goes before Terminate ends the anchor block it was made under. It is null where a
    // test never called StartHelp or destroyed the frame itself. The App fields are shared by the
    // whole process, so they are cleared for the next test.
    if (App.hwndFrame) pm::DestroyWindow(App.hwndFrame);
    App.hwndFrame = App.hwndClient = {};
    EXPECT_TRUE(pm::Terminate(App.habMain));
    App.habMain = {};
    App.hmqMain = {};
  }
  // The main frame with its menu, as start-up makes it, and help set up for it.
  void StartHelp() {
    // Registered before the frame is made, because FCF_MENU loads the menu from the resources by
    // the frame's id.
    pm::RegisterResources(resources);
    App.hwndFrame =
        pm::CreateStdWindow(pm::HWND_DESKTOP, pm::WS_VISIBLE, pm::FCF_TITLEBAR | pm::FCF_MENU,
                            "TestClient", "Tracely", 0, ID_MAINWND, &App.hwndClient);
    ASSERT_TRUE(App.hwndFrame);
    ASSERT_TRUE(pm::SetWindowPos(App.hwndFrame, {}, 0, 0, 400, 300,
                                 pm::SWP_SIZE | pm::SWP_MOVE | pm::SWP_SHOW | pm::SWP_ACTIVATE));
    InitHelp();
  }
  void SetString(std::uint32_t id, const char* text) {
    // Changes entries that exist; an id not in the table leaves everything as it was.
    for (pm::StringResource& s : resources.strings)
      if (s.id == id) s.text = text;
  }
};

// Three ids are listed by hand, the rest come from the help tables. The set merges a panel named
// in several places, so its size counts distinct panels.
std::set<std::uint16_t> PanelsTheProgramNames() {
  std::set<std::uint16_t> panels{PANEL_FILE_DIALOG, PANEL_PRODUCT_INFO, PANEL_INSTRUCTIONS};
  for (const pm::HelpSubtable& table : ProgramResources().helpSubtables)
    for (const pm::HelpSubtableEntry& entry : table.entries) panels.insert(entry.panel);
  for (const pm::HelpTable& table : ProgramResources().helpTables)
    for (const pm::HelpTableEntry& entry : table.entries) panels.insert(entry.extendedPanel);
  return panels;
}

// The library's panels as written: each id with its title and the panels its links name.
struct WrittenPanel {
  std::string title;
  // Repeats are kept: a panel that links twice to the same target counts twice, as it does in the
  // tally of "href=" that the links are compared with.
  std::vector<std::uint16_t> links;
};
std::map<std::uint16_t, WrittenPanel> WrittenPanels() {
  std::map<std::uint16_t, WrittenPanel> panels;
  std::istringstream lines(LibraryText());
  const std::string header = ":panel ", link = "href=\"panel:";
  // Null until the first panel header, so links in front of it are skipped. The pointer stays good
  // as panels are added, since a std::map does not move its elements.
  WrittenPanel* current = nullptr;
  for (std::string line; std::getline(lines, line);) {
    // True only for a header at the very start of the line.
    if (line.rfind(header, 0) == 0) {
      std::size_t end = 0;
      const int id = std::stoi(line.substr(header.size()), &end);
      current = &panels[static_cast<std::uint16_t>(id)];
      // For ":panel 12 New", the header is 7 characters and stoi reads 2, so the title starts at 7
      // + 2 + 1 = 10, past the space. A header with no number, or with nothing after the number,
      // throws.
      current->title = line.substr(header.size() + end + 1);
    } else if (current != nullptr) {
      // One line may hold several links. The number is read from just behind "panel:", and stoi
      // stops at the closing quote.
      for (auto at = line.find(link); at != std::string::npos; at = line.find(link, at + 1))
        current->links.push_back(
            static_cast<std::uint16_t>(std::stoi(line.substr(at + link.size()))));
    }
  }
  return panels;
}

TEST_F(HelpTest, EveryPanelTheProgramNamesIsInTheLibrary) {
  pm::HelpInit init;
  // 0xFFFF in the high word says that the low word is a resource id, not a pointer to a table.
  init.helpTable = 0xFFFF0000u | HELP_TABLE;
  init.helpWindowTitle = "Tracely Help";
  init.helpLibraryName = TRACELY_HELP_LIBRARY;
  pm::RegisterResources(resources);
  const pm::Hwnd help = pm::CreateHelpInstance(App.habMain, &init);
  ASSERT_TRUE(help) << init.returnCode;
  const std::set<std::uint16_t> panels = PanelsTheProgramNames();
  // Fixes the number of ids, so that a help table that came back empty cannot let the loop pass
  // with little to check.
  EXPECT_EQ(panels.size(), 22u);
  for (const std::uint16_t panel : panels) {
    SCOPED_TRACE(panel);
    // With HM_RESOURCEID the first parameter is a panel id; a reply of 0 means it was shown.
    EXPECT_EQ(pm::SendMsg(help, pm::HM_DISPLAY_HELP, panel, pm::HM_RESOURCEID), 0u);
    EXPECT_GT(pm::probe::QueryHelpWindow(help)->text.size(), 100u);
  }
  pm::SendMsg(help, pm::HM_DISPLAY_HELP, PANEL_PRODUCT_INFO, pm::HM_RESOURCEID);
  EXPECT_NE(pm::probe::QueryHelpWindow(help)->text.find("Tracely " TRACELY_VERSION),
            std::string::npos);
  pm::DestroyHelpInstance(help);
}

// Every link of every panel is clicked: it must show the panel it names, and Alt+Left
// must lead back.
TEST_F(HelpTest, EveryLinkOfTheLibraryShowsAPanelThatExists) {
  StartHelp();
  ASSERT_TRUE(HelpEnabled());
  const pm::Hwnd help = HelpInstance();
  const std::map<std::uint16_t, WrittenPanel> panels = WrittenPanels();
  ASSERT_EQ(panels.size(), 22u);
  // The newline after the title makes the match exact: a panel whose title merely begins with the
  // wanted one does not count.
  const auto shows = [&](const std::string& title) {
    return ServeUntil([&] {
      const auto window = pm::probe::QueryHelpWindow(help);
      return window && window->shown && window->text.rfind(title + "\n", 0) == 0;
    });
  };
  int links = 0;
  for (const auto& [id, panel] : panels) {
    for (const std::uint16_t target : panel.links) {
      SCOPED_TRACE(std::to_string(id) + " links to " + std::to_string(target));
      ++links;
      const auto named = panels.find(target);
      ASSERT_NE(named, panels.end()) << "no such panel";
      // Each link starts from its own panel, whatever the link before left on show.
      ShowHelpPanel(id);
      ASSERT_TRUE(shows(panel.title));
      ASSERT_TRUE(sim::ClickLinkInHelpWindow(help, "panel:" + std::to_string(target)));
      EXPECT_TRUE(shows(named->second.title));
      ASSERT_TRUE(sim::PressKeyInHelpWindow(help, sim::Key::Left, true));
      EXPECT_TRUE(shows(panel.title));
    }
  }
  // Every link of the panels, however it is written, was among those followed.
  const std::string text = LibraryText();
  // Counts from the first panel on. A link to something other than a panel, or one broken across
  // lines, is counted here but not in links, and the two numbers differ.
  int written = 0;
  for (auto at = text.find("href=", text.find("\n:panel")); at != std::string::npos;
       at = text.find("href=", at + 1))
    ++written;
  EXPECT_EQ(links, written);
  EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(HelpTest, PanelsAreShownByIdUnderATitleOfAtMost19Characters) {
  SetString(IDS_HELP_TITLE, "Tracely Help for Everyone");
  StartHelp();
  ASSERT_TRUE(HelpEnabled());
  ShowHelpPanel(PANEL_FILE_DIALOG);
  const auto window = pm::probe::QueryHelpWindow(HelpInstance());
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->shown);
  // The title set above has 25 characters; the first 19 end after "Ev".
  EXPECT_EQ(window->title, "Tracely Help for Ev");
  EXPECT_EQ(window->text.find("Choosing a file"), 0u);
  EXPECT_TRUE(capture.Messages().empty());
  ShowHelpPanel(12345);
  EXPECT_EQ(capture.Messages(),
            (std::vector<ShownMessage>{{"Help Panel Display", "Cannot Send Message"}}));
}

// The help tables give the panel of the highlighted item; an item they do not name gets
// the extended-help panel.
TEST_F(HelpTest, F1OverAHighlightedMenuItemShowsThatItemsPanel) {
  StartHelp();
  ASSERT_TRUE(HelpEnabled());
  struct Case {
    std::uint16_t pullDown;
    std::uint16_t item;
    const char* title;
  };
  // The last row is the item the help tables do not name.
  const Case cases[] = {
      {IDM_OPTIONS, IDM_HEADINGS, "The legend"},
      {IDM_OPTIONS, IDM_COLUMNS, "Choosing the columns"},
      {IDM_FILES, IDM_NEW, "New"},
      {IDM_HELP, IDM_PRODUCT_INFO, "Product Information"},
      {IDM_OPTIONS, IDM_AXIS, "Tracely Instructions"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // The order matters: the pull-down must be open before an item can be highlighted, and F1 asks
    // about the highlighted item.
    ASSERT_TRUE(sim::ClickMenuBarItem(App.hwndFrame, c.pullDown));
    ASSERT_TRUE(sim::PointAtPullDownItem(App.hwndFrame, c.item));
    ASSERT_TRUE(sim::PressKeyInPullDown(sim::Key::F1));
    EXPECT_TRUE(ServeUntil([&] {
      const auto window = pm::probe::QueryHelpWindow(HelpInstance());
      return window && window->shown && window->text.find(c.title) == 0;
    }));
  }
  EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(HelpTest, ASetUpThatFailsSaysSoOnceAndLeavesHelpOff) {
  struct Case {
    const char* name;
    const char* library;  // null: no such string
    const char* text;
  };
  const Case cases[] = {
      {"no library", "MISSING.HLP", "Cannot create help instance"},
      {"no library name", nullptr, "Cannot Load resource string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    capture.Clear();
    // A fresh copy, since the case before may have changed or removed the string.
    resources = ProgramResources();
    if (c.library) {
      SetString(IDS_HELP_LIBRARY, c.library);
    } else {
      // SetString can only change a text, so a missing string is made by removing its entry.
      std::erase_if(resources.strings, [](const auto& s) { return s.id == IDS_HELP_LIBRARY; });
    }
    StartHelp();
    EXPECT_FALSE(HelpEnabled());
    ShowHelpPanel(PANEL_INSTRUCTIONS);
    // Exactly one message: the failed set-up reports itself, and the ShowHelpPanel after it adds
    // none.
    EXPECT_EQ(capture.Messages(), (std::vector<ShownMessage>{{"Help Init", c.text}}));
    pm::DestroyWindow(App.hwndFrame);
    // Cleared so that TearDown does not destroy the same frame again after the last case.
    App.hwndFrame = {};
  }
}

}  // namespace
