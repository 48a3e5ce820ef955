// Help: the library's format, instances that cannot be made, panels shown by id, and F1 over
// a frame's menu items answered through the help tables.
#include <filesystem>
#include <fstream>

#include "fixture.h"
#include "platform/detail/help_library.h"
#include "platform/help.h"
#include "platform/probe.h"
#include "platform/simulate.h"
#include "test_resources.h"
#include "tests/files/save_dir.h"

namespace {

using namespace pmtest;
namespace sim = pm::simulate;
namespace fs = std::filesystem;

// Parses help library text directly to pin the format and its error lines, then drives real help
// instances by message and simulated input and reads their window back with probes. The text below
// is the good library for both: the parser gets it as it stands, and the fixture writes it to a
// file for the instances to open. A test fills a HelpInit, creates the instance from it, asks for
// a panel and looks for that panel's text in the help window.
constexpr const char* kLibrary = R"(# The layer's test library.

:panel 300 Extended Help
The extended help.

Its second paragraph & more.
:panel 301 Services Menu
<p>Cut, <b>Copy</b> and Paste.</p>
<p>See <a href="panel:302">Cut</a> and <a href="panel:300">more</a>.</p>
:panel 302 Cut
Cuts the plotted columns.
)";

TEST(HelpLibraryTest, PanelsAreReadWithTheirTitlesAndBodies) {
  std::string error;
  // The error string is printed only when parsing fails, so a refused library names its line in
  // the test output.
  const auto library = pm::detail::ParseHelpLibrary(kLibrary, &error);
  ASSERT_TRUE(library) << error;
  ASSERT_EQ(library->panels.size(), 3u);
  const pm::detail::HelpPanel& extended = library->panels.at(300);
  EXPECT_EQ(extended.title, "Extended Help");
  // The blank line inside the body is kept, while the line end before the next :panel line is
  // dropped. The ampersand stays as typed because this panel is plain text.
  EXPECT_EQ(extended.body, "The extended help.\n\nIts second paragraph & more.");
  EXPECT_FALSE(extended.html);
  // No mark in the :panel line sets this flag; 301 differs from 300 by the tags in its body.
  EXPECT_TRUE(library->panels.at(301).html);
}

TEST(HelpLibraryTest, ALibraryThatBreaksTheFormatIsRefusedWithItsLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  // The line told is where reading stopped: 0 for empty text, 1 after a lone comment, and for a
  // repeated id the line of its second use, here 3. The ids 0 and 65536 lie just outside the
  // accepted range, and 12x must be refused, not cut down to 12.
  const Case cases[] = {
      {"", "line 0: the library holds no panel"},
      {"# only a comment\n", "line 1: the library holds no panel"},
      {"stray text\n:panel 1 A\n", "line 1: text before the first :panel line"},
      {":panel A title\n", "line 1: a :panel line needs an id from 1 to 65535, then its title"},
      {":panel 0 Zero\n", "line 1: a :panel line needs an id from 1 to 65535, then its title"},
      {":panel 65536 Big\n", "line 1: a :panel line needs an id from 1 to 65535, then its title"},
      {":panel 12x Glued\n", "line 1: a :panel line needs an id from 1 to 65535, then its title"},
      {":panel 5 A\nbody\n:panel 5 B\n", "line 3: the panel id is used twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(pm::detail::ParseHelpLibrary(c.text, &error));
    EXPECT_EQ(error, c.error);
  }
}

class HelpTest : public LayerTest {
 protected:
  // The resources are registered before any instance is made, since Init names its help table by
  // resource id.
  void SetUp() override {
    LayerTest::SetUp();
    RegisterTestResources();
    library = Write("TEST.HLP", kLibrary);
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir / name;
    SaveDir::Write(path, text);
    return path;
  }
  pm::HelpInit Init(std::string name) {
    pm::HelpInit init;
    // The low half holds the table's resource id and the high half is all ones; a test that wants
    // another table has to keep that upper half.
    init.helpTable = 0xFFFF0000 | kHelpTable;
    init.helpWindowTitle = "Tracely Help";
    init.helpLibraryName = std::move(name);
    return init;
  }
  SaveDir dir;
  std::string library;
};

TEST_F(HelpTest, AnInstanceWhoseLibraryOrTableCannotBeUsedIsNotMade) {
  struct Case {
    const char* name;
    std::string library;
    std::uint32_t table;
    std::uint32_t returnCode;
  };
  // Each row spoils one thing: the first three keep the good table id and the last keeps the good
  // library, so the code has a single cause. A directory counts as no library, not as a broken
  // one.
  const Case cases[] = {
      {"missing library", dir / "NONE.HLP", kHelpTable, pm::HMERR_NO_LIBRARY},
      {"a directory", dir.path.string() + "/", kHelpTable, pm::HMERR_NO_LIBRARY},
      {"broken library", Write("BAD.HLP", "no panels here\n"), kHelpTable, pm::HMERR_BAD_LIBRARY},
      {"missing table", library, 999, pm::HMERR_NO_HELP_TABLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pm::HelpInit init = Init(c.library);
    init.helpTable = 0xFFFF0000 | c.table;
    EXPECT_FALSE(pm::CreateHelpInstance(hab, &init));
    // The reason for a failed creation comes back in the caller's own HelpInit, as the call itself
    // returns just an empty handle.
    EXPECT_EQ(init.returnCode, c.returnCode);
  }
}

TEST_F(HelpTest, APanelIsShownByIdInTheHelpWindow) {
  pm::HelpInit init = Init(library);
  const pm::Hwnd help = pm::CreateHelpInstance(hab, &init);
  ASSERT_TRUE(help);
  EXPECT_EQ(init.returnCode, 0u);
  // The message answers 0 when the panel is shown and an HMERR code when it is not, as for panel
  // 999 further down.
  EXPECT_EQ(pm::SendMsg(help, pm::HM_DISPLAY_HELP, 300, pm::HM_RESOURCEID), 0u);
  auto state = pm::probe::QueryHelpWindow(help);
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->shown);
  EXPECT_EQ(state->title, "Tracely Help");
  EXPECT_NE(state->text.find("Extended Help"), std::string::npos);
  EXPECT_NE(state->text.find("Its second paragraph & more."), std::string::npos);

  EXPECT_EQ(pm::SendMsg(help, pm::HM_DISPLAY_HELP, 301, pm::HM_RESOURCEID), 0u);
  state = pm::probe::QueryHelpWindow(help);
  EXPECT_NE(state->text.find("Cut, Copy and Paste."), std::string::npos);  // HTML, rendered
  EXPECT_EQ(pm::SendMsg(help, pm::HM_DISPLAY_HELP, 999, pm::HM_RESOURCEID), pm::HMERR_NO_PANEL);
  // A request that fails leaves the panel shown before it, here 301, in place.
  EXPECT_NE(pm::probe::QueryHelpWindow(help)->text.find("Cut, Copy"), std::string::npos);
  ASSERT_TRUE(pm::DestroyHelpInstance(help));
  EXPECT_FALSE(pm::probe::QueryHelpWindow(help));
}

// The help window follows a link to its panel itself and goes back and forward through the
// panels it showed.
TEST_F(HelpTest, ALinkShowsItsPanelAndAltLeftAndAltRightGoBackAndForward) {
  pm::HelpInit init = Init(library);
  const pm::Hwnd help = pm::CreateHelpInstance(hab, &init);
  ASSERT_TRUE(help);
  ASSERT_EQ(pm::SendMsg(help, pm::HM_DISPLAY_HELP, 301, pm::HM_RESOURCEID), 0u);
  // Serves messages until the visible text starts with title. Position 0 matters: a panel's text
  // begins with its title, so the same words deeper in a body do not count.
  const auto shows = [&](const char* title) {
    return ServeUntil(
        [&] {
          const auto state = pm::probe::QueryHelpWindow(help);
          return state && state->shown && state->text.find(title) == 0;
        },
        hab);
  };
  ASSERT_TRUE(shows("Services Menu"));
  ASSERT_TRUE(sim::ClickLinkInHelpWindow(help, "panel:302"));
  EXPECT_TRUE(shows("Cut\n"));
  EXPECT_FALSE(sim::ClickLinkInHelpWindow(help, "panel:300"));  // not on this panel
  struct Step {
    sim::Key key;
    const char* title;
  };
  // The history starts as 301, 302. Left goes to 301, a second Left stays there, Right returns to
  // 302 and the last Left ends on 301, so the link followed after the loop starts from a place
  // that still has 302 ahead.
  const Step steps[] = {{sim::Key::Left, "Services Menu"},
                        {sim::Key::Left, "Services Menu"},  // nothing further back
                        {sim::Key::Right, "Cut\n"},
                        {sim::Key::Left, "Services Menu"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.title);
    ASSERT_TRUE(sim::PressKeyInHelpWindow(help, step.key, true));
    EXPECT_TRUE(shows(step.title));
  }
  // A panel asked for by id after going back is the newest: nothing lies ahead of it.
  ASSERT_TRUE(sim::ClickLinkInHelpWindow(help, "panel:300"));
  EXPECT_TRUE(shows("Extended Help"));
  // Going from 301 to 300 dropped 302 from the way ahead, so Alt+Right must leave 300 showing.
  ASSERT_TRUE(sim::PressKeyInHelpWindow(help, sim::Key::Right, true));
  EXPECT_TRUE(shows("Extended Help"));
  pm::DestroyHelpInstance(help);
}

TEST_F(HelpTest, ALibraryNamedWithoutAPathIsFoundBesideTheProgram) {
  // On Linux this link leads to the running program's file, so the directory is right whatever the
  // working directory is.
  const fs::path beside = fs::read_symlink("/proc/self/exe").parent_path() / "PMTEST.HLP";
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // instance opens it.
  std::ofstream(beside, std::ios::binary) << kLibrary;
  pm::HelpInit init = Init("PMTEST.HLP");
  const pm::Hwnd help = pm::CreateHelpInstance(hab, &init);
  // Removed ahead of the assertion, so a failed creation leaves nothing beside the program. Panel
  // 302 then has to come from what the instance has already read.
  fs::remove(beside);
  ASSERT_TRUE(help);
  EXPECT_EQ(pm::SendMsg(help, pm::HM_DISPLAY_HELP, 302, pm::HM_RESOURCEID), 0u);
  pm::DestroyHelpInstance(help);
}

// F1 while a pull-down is open: the highlighted item's panel from the help subtable, the
// extended-help panel for an item without one, the pull-down's own for no highlighted item.
TEST_F(HelpTest, F1OverAMenuItemShowsThePanelTheHelpTablesGiveIt) {
  ASSERT_TRUE(pm::RegisterClass(hab, "HelpClient", &pm::DefWindowProc, 0, 0));
  pm::Hwnd client;
  const pm::Hwnd withMenu = pm::CreateStdWindow(pm::HWND_DESKTOP, 0, pm::FCF_MENU, "HelpClient", "",
                                                0, kFrameResources, &client);
  ASSERT_TRUE(withMenu);
  ASSERT_TRUE(pm::SetWindowPos(withMenu, {}, 0, 0, 300, 300,
                               pm::SWP_SIZE | pm::SWP_MOVE | pm::SWP_SHOW | pm::SWP_ACTIVATE));
  pm::HelpInit init = Init(library);
  const pm::Hwnd help = pm::CreateHelpInstance(hab, &init);
  ASSERT_TRUE(help);
  ASSERT_TRUE(pm::AssociateHelpInstance(help, withMenu));
  EXPECT_FALSE(pm::AssociateHelpInstance(help, client));  // a frame's only

  struct Case {
    std::uint16_t item;  // 0: none highlighted
    const char* shows;
  };
  // The texts belong to panels 302, 300 and 301, and each occurs in one panel only, so the wait
  // below cannot be met by the panel left over from the row before.
  const Case cases[] = {{kCut, "Cuts the plotted columns."},
                        {kCopy, "The extended help."},
                        {0, "Cut, Copy and Paste."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    // F1 closes the pull-down, as the end of the loop checks, so each row opens it anew.
    ASSERT_TRUE(sim::ClickMenuBarItem(withMenu, kServices));
    if (c.item != 0) {
      ASSERT_TRUE(sim::PointAtPullDownItem(withMenu, c.item));
    }
    ASSERT_TRUE(sim::PressKeyInPullDown(sim::Key::F1));
    ASSERT_TRUE(ServeUntil(
        [&] {
          auto state = pm::probe::QueryHelpWindow(help);
          return state && state->shown && state->text.find(c.shows) != std::string::npos;
        },
        hab));
    EXPECT_FALSE(pm::probe::QueryMenuItem(withMenu, kServices)->open);
  }
  pm::DestroyHelpInstance(help);
  pm::DestroyWindow(withMenu);
}

}  // namespace
