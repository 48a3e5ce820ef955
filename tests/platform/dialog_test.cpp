// Dialogs built from a template: their controls in dialog units, run modally until a push
// button, Enter or Escape ends them, read back by item id after they were dismissed.
#include <atomic>
#include <cstdio>

#include "fixture.h"
#include "modal_fixture.h"
#include "platform/dialogs.h"
#include "platform/resources.h"
#include "platform/simulate.h"
#include "recorder.h"
#include "test_resources.h"

namespace {

using namespace pmtest;
namespace sim = pm::simulate;
using Kind = pm::probe::ModalWindowState::Kind;

class DialogTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    RegisterTestResources();
    gRecorded.clear();
    window = std::make_unique<Frame>(hab, &RecordingWindowProc);
    ASSERT_TRUE(pm::SetWindowPos(window->frame, {}, 0, 0, 300, 200,
                                 pm::SWP_SIZE | pm::SWP_MOVE | pm::SWP_SHOW));
    dialog = pm::LoadDlg(pm::HWND_DESKTOP, window->frame, nullptr, kDialog, nullptr);
    ASSERT_TRUE(dialog);
  }
  void TearDown() override {
    if (dialog) pm::DestroyWindow(dialog);
    window.reset();
    LayerTest::TearDown();
  }
  // Runs the dialog while a helper thread does what the user does once it shows.
  std::uint32_t RunWhile(const std::function<bool()>& user) {
    std::atomic<bool> done{false};
    std::atomic<bool> acted{false};
    Helper helper(
        [&](pm::Hab) {
          acted = WaitForModal(Kind::Dialog) && user();
          done = true;
        },
        false);
    const std::uint32_t result = pm::ProcessDlg(dialog);
    EXPECT_TRUE(WaitFor([&] { return done.load(); }));
    EXPECT_TRUE(acted);
    return result;
  }
  std::string ItemText(std::uint16_t id) {
    char buffer[81];
    pm::QueryDlgItemText(dialog, id, buffer);
    return buffer;
  }
  std::unique_ptr<Frame> window;
  pm::Hwnd dialog;
};

TEST_F(DialogTest, TheTemplateBuildsAHiddenDialogPlacedInDialogUnits) {
  const auto state = pm::probe::QueryDialog(dialog);
  ASSERT_TRUE(state);
  EXPECT_FALSE(state->shown);
  EXPECT_EQ(state->title, "Test Dialog");
  EXPECT_EQ(pm::QueryWindowId(dialog), 299);
  const pm::SizeL ch = state->charSize;
  ASSERT_GT(ch.cx, 0);
  auto X = [&](int du) { return du * ch.cx / 4; };
  auto Y = [&](int du) { return du * ch.cy / 8; };
  EXPECT_EQ(state->rect, (pm::RectL{X(10), Y(20), X(10) + X(150), Y(20) + Y(80)}));
  // Lower-left corners, y upwards: the label (y 60) lies above the check box (y 40).
  const auto label = pm::probe::QueryDialogItem(dialog, kLabel);
  const auto check = pm::probe::QueryDialogItem(dialog, kCheck);
  ASSERT_TRUE(label && check);
  EXPECT_EQ(label->rect, (pm::RectL{X(5), Y(60), X(5) + X(60), Y(60) + Y(8)}));
  EXPECT_GT(label->rect.yBottom, check->rect.yTop);
  EXPECT_EQ(label->text, "Number Columns");
  EXPECT_EQ(check->text, "&Append");
  EXPECT_TRUE(pm::probe::QueryDialogItem(dialog, 1)->isDefault);
  EXPECT_FALSE(pm::probe::QueryDialogItem(dialog, 2)->isDefault);
  EXPECT_EQ(ItemText(kEntry), "1");
  EXPECT_EQ(pm::QueryWindowId(pm::WindowFromId(dialog, kEntry)), kEntry);
}

// Whatever ends the dialog, the items keep what the user left in them until it is destroyed.
TEST_F(DialogTest, EnterEscapeAndEachPushButtonEndTheDialogWhichIsReadBackAfterwards) {
  struct Case {
    const char* name;
    std::function<bool()> end;
    std::uint32_t result;
  };
  const Case cases[] = {
      {"Enter presses the default button", [] { return sim::PressKeyInModal(sim::Key::Enter); },
       pm::DID_OK},
      {"Escape cancels", [] { return sim::PressKeyInModal(sim::Key::Escape); }, pm::DID_CANCEL},
      {"Cancel", [] { return sim::ClickButtonInModal("Cancel"); }, pm::DID_CANCEL},
      {"a third push button", [] { return sim::ClickButtonInModal("Help"); }, kHelpButton},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pm::DestroyWindow(dialog);  // each use builds the dialog anew, as the program does
    dialog = pm::LoadDlg(pm::HWND_DESKTOP, window->frame, nullptr, kDialog, nullptr);
    ASSERT_TRUE(pm::SetDlgItemText(dialog, kEntry, ""));
    const std::uint32_t result = RunWhile(
        [&] { return sim::TypeInModal("42") && sim::ClickButtonInModal("Append") && c.end(); });
    EXPECT_EQ(result, c.result);
    EXPECT_FALSE(pm::probe::QueryDialog(dialog)->shown);
    EXPECT_EQ(ItemText(kEntry), "42");
    EXPECT_EQ(pm::SendDlgItemMsg(dialog, kCheck, pm::BM_QUERYCHECK, 0, 0), 1u);
  }
}

TEST_F(DialogTest, ItemsAreSetAndQueriedByIdAndTheTextLimitIsForTypingOnly) {
  EXPECT_EQ(pm::SendDlgItemMsg(dialog, kCheck, pm::BM_SETCHECK, 1, 0), 0u);  // was unchecked
  EXPECT_EQ(pm::SendDlgItemMsg(dialog, kCheck, pm::BM_QUERYCHECK, 0, 0), 1u);
  EXPECT_TRUE(pm::probe::QueryDialogItem(dialog, kCheck)->checked);

  // A value the program formats is kept whole however long it is.
  char formatted[64];
  std::snprintf(formatted, sizeof formatted, "%9.3f", 3.0e38);
  ASSERT_TRUE(pm::SetDlgItemText(dialog, kEntry, formatted));
  EXPECT_EQ(ItemText(kEntry), formatted);
  EXPECT_EQ(pm::probe::QueryDialogItem(dialog, kEntry)->text, formatted);

  // What the user types stops at the limit.
  ASSERT_TRUE(pm::SetDlgItemText(dialog, kEntry, ""));
  EXPECT_EQ(RunWhile([] {
              return sim::TypeInModal("12345678") && sim::PressKeyInModal(sim::Key::Enter);
            }),
            pm::DID_OK);
  EXPECT_EQ(ItemText(kEntry), "12345");

  // A buffer cuts the text; an item that does not exist reads as empty.
  char small[4];
  EXPECT_EQ(pm::QueryDlgItemText(dialog, kEntry, small), 3);
  EXPECT_STREQ(small, "123");
  EXPECT_EQ(pm::QueryDlgItemText(dialog, 999, small), 0);
  EXPECT_STREQ(small, "");
  EXPECT_FALSE(pm::SetDlgItemText(dialog, 999, "x"));
  EXPECT_EQ(pm::SendDlgItemMsg(dialog, 999, pm::BM_QUERYCHECK, 0, 0), 0u);
}

// The dialog's loop dispatches the thread's other messages, blocks the frame's input (the
// keys typed go to the dialog's control), and leaves a WM_QUIT for the thread's own loop.
TEST_F(DialogTest, BehindTheDialogMessagesAreDispatchedButTheFrameGetsNoInput) {
  constexpr pm::Msg UM_PING = pm::WM_USER + 20;
  const pm::Hwnd client = window->client;
  const std::uint32_t result = RunWhile([&] {
    pm::PostMsg(client, UM_PING, 7, 0);
    sim::MouseDown(window->frame, {10, 10});
    sim::MouseUp(window->frame, {10, 10});
    sim::MouseWheel(window->frame, {10, 10}, 1);
    const bool typed = sim::TypeInModal("4+") && sim::PressKeyInModal(sim::Key::Backspace);
    pm::PostQueueMsg(hmq, pm::WM_QUIT, 0, 0);
    return typed && sim::PressKeyInModal(sim::Key::Escape);
  });
  EXPECT_EQ(result, pm::DID_CANCEL);
  ASSERT_EQ(Recorded({UM_PING}).size(), 1u);
  EXPECT_EQ(Recorded({UM_PING})[0].mp1, 7u);
  EXPECT_TRUE(Recorded({pm::WM_BUTTON1DOWN, pm::WM_BUTTON1UP, pm::WM_MOUSEWHEEL, pm::WM_CHAR,
                        pm::WM_MOUSELEAVE})
                  .empty());
  EXPECT_EQ(ItemText(kEntry), "41");
  pm::Qmsg m;
  EXPECT_FALSE(pm::GetMsg(hab, &m, {}, 0, 0));
  EXPECT_EQ(m.msg, pm::WM_QUIT);
}

// A dialog procedure of the program's own sees the dialog's messages first.
pm::MResult gCommands = 0;
pm::MResult CountingDialogProc(pm::Hwnd hwnd, pm::Msg msg, pm::MParam mp1, pm::MParam mp2) {
  if (msg == pm::WM_INITDLG) pm::SetDlgItemText(hwnd, kEntry, *pm::PtrFromMp<const char*>(mp2));
  if (msg == pm::WM_COMMAND) ++gCommands;
  return pm::DefDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(DialogTest, ADialogProcedureGetsTheCreationDataAndTheCommands) {
  const char* initial = "7";
  pm::Hwnd own =
      pm::LoadDlg(pm::HWND_DESKTOP, window->frame, &CountingDialogProc, kDialog, &initial);
  ASSERT_TRUE(own);
  std::swap(dialog, own);
  gCommands = 0;
  EXPECT_EQ(ItemText(kEntry), "7");
  EXPECT_EQ(RunWhile([] { return sim::ClickButtonInModal("OK"); }), pm::DID_OK);
  EXPECT_EQ(gCommands, 1u);
  pm::DestroyWindow(own);
}

TEST_F(DialogTest, DestroyingTheDialogTakesItsItemsAndItsQtWindow) {
  const pm::Hwnd entry = pm::WindowFromId(dialog, kEntry);
  ASSERT_TRUE(pm::DestroyWindow(dialog));
  EXPECT_FALSE(pm::probe::QueryDialog(dialog));
  EXPECT_FALSE(pm::QueryWindowId(entry));
  EXPECT_EQ(pm::ProcessDlg(dialog), pm::DID_ERROR);
  dialog = {};
}

// While the dialog is up, files dropped on its frame are refused, as the window system
// refuses them for a window a modal one blocks.
TEST_F(DialogTest, AFrameBehindTheDialogRefusesDroppedFiles) {
  std::atomic<bool> refused{false};
  EXPECT_EQ(RunWhile([&] {
              refused = !sim::DropFiles(window->frame, {"/tmp/behind.dat"});
              return sim::PressKeyInModal(sim::Key::Escape);
            }),
            pm::DID_CANCEL);
  EXPECT_TRUE(refused);
  EXPECT_TRUE(Recorded({pm::WM_DROPFILES}).empty());
  // Once it has gone, a drop comes through.
  EXPECT_TRUE(sim::DropFiles(window->frame, {"/tmp/after.dat"}));
}

}  // namespace
