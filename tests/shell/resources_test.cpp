// The program's resources as the layer takes them: the strings load, the menu carries every
// command of the menu, and each dialog template loads except the one a scale asks for.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/resources.h"
#include "platform/windows.h"
#include "resources/ids.h"
#include "resources/resources.h"

namespace {

// Checks strings, menu and dialog templates against the resources that ProgramResources() hands to
// the platform layer. Each test gets its own connection and message queue, and the resources are
// registered in SetUp before a test body loads anything by id. TearDown ends the connection, so
// windows are made and destroyed inside the test that needs them.
struct ResourcesTest : ::testing::Test {
  pm::Hab hab;
  void SetUp() override {
    hab = pm::Initialize(0);
    ASSERT_TRUE(pm::CreateMsgQueue(hab, 0));
    pm::RegisterResources(ProgramResources());
  }
  void TearDown() override { pm::Terminate(hab); }
};

TEST_F(ResourcesTest, TheStringsLoadAndOneThatIsNotThereDoesNot) {
  const std::pair<std::uint32_t, std::string> strings[] = {
      {IDS_OPEN_TITLE, "Tracely Open File"},
      {IDS_SAVE_TITLE, "Tracely Save File"},
      {IDS_IMPORT_TITLE, "Tracely Import FIle"},
      {IDS_HELP_LIBRARY, "DUDOZE.HLP"},
      {IDS_HELP_TITLE, "Tracely Help"}};
  for (const auto& [id, text] : strings) {
    // Twenty bytes just hold the longest text: "Tracely Import FIle" has 19 characters plus the
    // terminating zero. A longer string in the table needs a larger buffer here.
    std::array<char, 20> buffer{};
    EXPECT_EQ(pm::LoadString(hab, id, buffer), static_cast<std::int32_t>(text.size())) << id;
    EXPECT_EQ(std::string(buffer.data()), text) << id;
  }
  std::array<char, 20> buffer{};
  EXPECT_EQ(pm::LoadString(hab, 13, buffer), 0);
}

TEST_F(ResourcesTest, TheMenuCarriesEveryMenuCommandAndTheDialogsLoadButThatOfAScale) {
  ASSERT_TRUE(pm::RegisterClass(hab, "Plain", &pm::DefWindowProc, 0, 0));
  pm::Hwnd client;
  // ID_MAINWND names the menu and accelerator table that the two frame flags make the frame load.
  const pm::Hwnd frame = pm::CreateStdWindow(pm::HWND_DESKTOP, 0, pm::FCF_MENU | pm::FCF_ACCELTABLE,
                                             "Plain", "", 0, ID_MAINWND, &client);
  ASSERT_TRUE(frame);
  const pm::Hwnd menu = pm::WindowFromId(frame, pm::FID_MENU);
  ASSERT_TRUE(menu);
  auto inMenu = [&](std::uint16_t id) {
    // The nonzero reply tells that the item exists, submenus included because of the 1. The probe
    // also writes: mask MIA_DISABLED with value 0 enables the item.
    return pm::SendMsg(menu, pm::MM_SETITEMATTR, pm::MpFromShorts(id, 1),
                       pm::MpFromShorts(pm::MIA_DISABLED, 0)) != 0;
  };
  for (const std::uint16_t id :
       {IDM_NEW, IDM_SAVEAS, IDM_OPEN, IDM_IMPORT, IDM_QUIT, IDM_READ, IDM_PRINT, IDM_BINARY,
        IDM_HEADINGS, IDM_AXIS, IDM_COLUMNS, IDM_INSTRUCTIONS, IDM_PRODUCT_INFO, IDM_CUT, IDM_COPY,
        IDM_PASTE, IDM_REPAINT})
    EXPECT_TRUE(inMenu(id)) << id;
  for (const std::uint16_t id : {IDM_HIDE_SCALES, IDM_SHOW_SCALES, IDM_REPAINT_SCALES})
    EXPECT_FALSE(inMenu(id)) << id << " has no menu item";

  for (const std::uint32_t id : {DLG_COLUMNS, DLG_BINARY, DLG_AXIS, DLG_SCALE}) {
    const pm::Hwnd dialog = pm::LoadDlg(pm::HWND_DESKTOP, frame, nullptr, id, nullptr);
    EXPECT_TRUE(dialog) << id;
    pm::DestroyWindow(dialog);
  }
  // Reading the error also clears it, so the code checked below can only come from the load that
  // fails.
  pm::GetLastError(hab);
  EXPECT_FALSE(pm::LoadDlg(pm::HWND_DESKTOP, frame, nullptr, DLG_SCALE_BUTTON2, nullptr));
  EXPECT_EQ(pm::ErrorCode(pm::GetLastError(hab)), pm::ERR_RESOURCE_NOT_FOUND);
  pm::DestroyWindow(frame);
}

}  // namespace
