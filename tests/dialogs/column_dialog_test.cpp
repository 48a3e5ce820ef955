#include "dialogs/column_dialog.h"

#include "resources/ids.h"
#include "tests/dialogs/dialog_fixture.h"

namespace {

using namespace dialogtest;

struct ColumnDialogTest : DialogFixture {
  int Run(const std::function<bool()>& user) {
    return WithUser(Kind::Dialog, user, [] { return ColumnDialog(App.hwndFrame, DLG_COLUMNS); });
  }
  std::vector<int> Enabled() const {
    std::vector<int> columns;
    for (int k = 0; k < kPlotColumns; ++k)
      if (plot->ColumnFlags[k].load()) columns.push_back(k);
    return columns;
  }
};

// A new plot model draws column 1; the X column's flag is cleared each time.
TEST_F(ColumnDialogTest, TheBoxesShowTheFlagsAndEveryButtonStoresTheirStates) {
  plot->ColumnFlags[0] = 1;
  ASSERT_EQ(Run([] { return sim::PressKeyInModal(sim::Key::Enter); }), 1);
  EXPECT_EQ(Enabled(), (std::vector<int>{1}));

  ASSERT_EQ(Run([] {
              return sim::ClickButtonInModal(" 2") && sim::ClickButtonInModal("12") &&
                     sim::ClickButtonInModal("Cancel");
            }),
            1);
  EXPECT_EQ(Enabled(), (std::vector<int>{1, 2, 12}));

  ASSERT_EQ(Run([] { return sim::ClickButtonInModal(" 1") && sim::ClickButtonInModal("Help"); }),
            1);
  EXPECT_EQ(Enabled(), (std::vector<int>{2, 12}));
}

TEST_F(ColumnDialogTest, ADialogThatCannotBeLoadedChangesNoFlag) {
  plot->ColumnFlags[0] = 1;
  EXPECT_EQ(ColumnDialog(App.hwndFrame, 5999), 0);
  EXPECT_EQ(Enabled(), (std::vector<int>{0, 1}));
}

}  // namespace
