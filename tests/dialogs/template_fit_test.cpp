// Every text of every dialog template shows whole in its control, in the font the dialogs
// use; entry fields show their text from its start.
#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "platform/dialogs.h"

namespace {

using dialogtest::DialogFixture;

using TemplateFitTest = DialogFixture;

TEST_F(TemplateFitTest, EveryTextOfEveryTemplateFitsItsControl) {
  for (const pm::DialogTemplate& t : ProgramResources().dialogs) {
    SCOPED_TRACE(t.title);
    const pm::Hwnd dialog = pm::LoadDlg(pm::HWND_DESKTOP, App.hwndFrame, nullptr, t.id, nullptr);
    ASSERT_TRUE(dialog);
    for (const pm::DialogControl& c : t.controls) {
      if (c.text.empty()) continue;
      SCOPED_TRACE(c.text);
      const auto item = pm::probe::QueryDialogItem(dialog, c.id);
      ASSERT_TRUE(item);
      const int width = item->rect.xRight - item->rect.xLeft;
      const int height = item->rect.yTop - item->rect.yBottom;
      EXPECT_LE(item->needed.cx, width);
      EXPECT_LE(item->needed.cy, height);
      if (c.kind == pm::ControlKind::EntryField) {
        EXPECT_EQ(item->firstShown, 0);
        EXPECT_EQ(item->lastShown, static_cast<int>(c.text.size()));
      }
    }
    pm::DestroyWindow(dialog);
  }
}

}  // namespace
