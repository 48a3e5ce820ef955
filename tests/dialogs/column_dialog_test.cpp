/*
 * Checks the dialog that chooses which columns are plotted. It takes no record from the caller:
 * its boxes show and store the ColumnFlags of the plot model that the fixture puts in App.pPlot,
 * so the tests set up that model, run the dialog and then read the flags back. Column names come
 * from the same model and become the labels of the boxes.
 */
#include "dialogs/column_dialog.h"

#include <string>
#include <vector>

#include "platform/probe.h"

#include "resources/ids.h"
#include "tests/dialogs/dialog_fixture.h"

namespace {

using namespace dialogtest;

struct ColumnDialogTest : DialogFixture {
  int Run(const std::function<bool()>& user) {
    return WithUser(Kind::Dialog, user, [] { return ColumnDialog(App.hwndFrame, DLG_COLUMNS); });
  }
  // Lists the set flags in ascending order, X column 0 included, so that one comparison also
  // catches a flag that should have stayed clear.
  std::vector<int> Enabled() const {
    std::vector<int> columns;
    for (int k = 0; k < kPlotColumns; ++k)
      if (plot->ColumnFlags[k].load()) columns.push_back(k);
    return columns;
  }
};

// A new plot model draws column 1; the X column's flag is cleared each time.
TEST_F(ColumnDialogTest, TheBoxesShowTheFlagsAndEveryButtonStoresTheirStates) {
  // Set on purpose: the result {1} below shows that ending the dialog cleared it.
  plot->ColumnFlags[0] = 1;
  ASSERT_EQ(Run([] { return sim::PressKeyInModal(sim::Key::Enter); }), 1);
  EXPECT_EQ(Enabled(), (std::vector<int>{1}));

  ASSERT_EQ(Run([] {
              // Number labels are padded to two characters, so column 2 is clicked as " 2".
              return sim::ClickButtonInModal(" 2") && sim::ClickButtonInModal("12") &&
                     sim::ClickButtonInModal("Cancel");
            }),
            1);
  EXPECT_EQ(Enabled(), (std::vector<int>{1, 2, 12}));

  ASSERT_EQ(Run([] { return sim::ClickButtonInModal(" 1") && sim::ClickButtonInModal("Help"); }),
            1);
  EXPECT_EQ(Enabled(), (std::vector<int>{2, 12}));
}

// A named column's box shows its name, a long one cut to the box and whole in its tooltip;
// a box stays the one to click by what it shows.
TEST_F(ColumnDialogTest, NamedColumnsBoxesShowTheirNamesCutToFit) {
  const std::string longName = "the pressure in the second chamber, in hectopascal";
  // The names go to columns 2 to 5. The empty one leaves column 4 labelled with its number, as
  // column 1 is without a name.
  plot->names.SetFrom(2, {"T", longName, "", "a~b"});
  std::vector<pm::probe::DialogItemState> items;
  ASSERT_EQ(Run([&] {
              const auto modal = pm::probe::QueryModalWindow();
              if (!modal || !modal->dialog) return false;
              // The states are copied while the dialog is still open, since its items are gone
              // once it ends; items[k - 1] belongs to column k.
              for (int k = 1; k <= 5; ++k) {
                const auto item = pm::probe::QueryDialogItem(
                    modal->dialog, static_cast<std::uint16_t>(DID_COLUMN_BASE + k));
                if (!item) return false;
                items.push_back(*item);
              }
              return sim::ClickButtonInModal("T") && sim::PressKeyInModal(sim::Key::Enter);
            }),
            1);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].text, " 1");
  EXPECT_EQ(items[1].text, "T");
  EXPECT_EQ(items[3].text, " 4");
  EXPECT_EQ(items[4].text, "a~b") << "a tilde in a name is no mnemonic";
  for (const int i : {0, 1, 3, 4}) EXPECT_EQ(items[i].toolTip, "") << "box " << i + 1;
  const std::string& cut = items[2].text;
  ASSERT_GT(cut.size(), 3u);
  // The ellipsis takes three bytes in UTF-8, hence the 3 here and in the next check.
  EXPECT_EQ(cut.substr(cut.size() - 3), "\u2026");
  // Searching backwards from position 0 can match at the start alone, so this tests that the rest
  // of the label is a prefix of the full name.
  EXPECT_EQ(longName.rfind(cut.substr(0, cut.size() - 3), 0), 0u) << cut;
  EXPECT_EQ(items[2].toolTip, longName);
  EXPECT_LE(items[2].needed.cx, items[2].rect.xRight - items[2].rect.xLeft)
      << "the cut name fits its box";
  EXPECT_EQ(Enabled(), (std::vector<int>{1, 2}));
}

TEST_F(ColumnDialogTest, ADialogThatCannotBeLoadedChangesNoFlag) {
  plot->ColumnFlags[0] = 1;
  // Even the X column's flag stays set, so the clearing belongs to a dialog that was really shown.
  EXPECT_EQ(ColumnDialog(App.hwndFrame, 5999), 0);
  EXPECT_EQ(Enabled(), (std::vector<int>{0, 1}));
}

}  // namespace
