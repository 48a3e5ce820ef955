/*
 * Drives the binary format dialog through a simulated user and checks the two things it hands
 * back: a pointer to the format record that is kept between uses, and a column count. Because that
 * record outlives a single dialog, SetUp resets it for each test, while runs within one test build
 * on each other. ElementTypeOf, which turns the record's check marks into one element type, is
 * also tested on its own.
 */
#include "dialogs/binary_dialog.h"

#include <vector>

#include "resources/ids.h"
#include "tests/dialogs/dialog_fixture.h"

namespace {

using namespace dialogtest;

// The count field has the keyboard when the dialog opens, its "1" not selected; Tab goes
// round OK, Cancel and Help back to it, which selects its text.
constexpr int kCountSelected = 4;

struct BinaryDialogTest : DialogFixture {
  BinaryFormat* format = nullptr;
  // Neither this nor the null format is a result that a completed dialog gives in these tests, so
  // an output left unwritten can be told from one that was filled.
  std::int32_t count = -99;

  void SetUp() override {
    DialogFixture::SetUp();
    // Without this reset, boxes checked by one test would still be checked in the next, and
    // results would depend on the order of the tests.
    KeptBinaryFormat() = BinaryFormat{};
  }
  int Run(const std::function<bool()>& user) {
    return WithUser(Kind::Dialog, user,
                    [&] { return BinaryFormatDialog(App.hwndFrame, DLG_BINARY, format, count); });
  }
};

TEST_F(BinaryDialogTest, TheFirstUseShowsNoBoxCheckedAndACountOfOne) {
  EXPECT_EQ(Run([] { return sim::PressKeyInModal(sim::Key::Enter); }), 1);
  // The caller gets the kept record itself, not a copy, so a later run changes what this pointer
  // shows.
  ASSERT_EQ(format, &KeptBinaryFormat());
  EXPECT_EQ(count, 1);
  const BinaryFormat& f = *format;
  // The flags are 0 or 1, so a sum of 0 means that none of the six is set.
  EXPECT_EQ(f.incrementCol1 + f.appendToExisting + f.formatFloat + f.formatDouble +
                f.formatUnsignedByte + f.formatInteger,
            0);
  EXPECT_EQ(ElementTypeOf(f), -1);
  EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(BinaryDialogTest, TheCountIsTheIntegerAtTheStartOfTheField) {
  struct Case {
    const char* typed;
    std::int32_t count;
    std::vector<ShownMessage> messages;
  };
  const Case cases[] = {
      {"3abc", 3, {}},
      {"2.5", 2, {}},
      {"-4", -4, {}},  // passed on as typed: the Binary command refuses it
      {" ", 1, {{"Binary Dialog", " Reading one column only"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    capture.Clear();
    // The four tabs bring the keyboard back to the count field with its "1" selected, so the typed
    // text replaces it instead of joining it.
    ASSERT_EQ(Run([&] {
                return TypeAfterTabs(kCountSelected, c.typed) && sim::ClickButtonInModal("OK");
              }),
              1);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(capture.Messages(), c.messages);
  }
}

// Each use shows the states the last one left, and Cancel and Help end it like OK.
TEST_F(BinaryDialogTest, TheBoxesAreKeptForTheRunAndAppendIsOffWithIncrement) {
  // Increment is clicked first, so the click on Append that follows leaves it at 0. With float and
  // Integer both checked, the element type is BT_INT.
  ASSERT_EQ(Run([] {
              return sim::ClickButtonInModal("Increment Col 1") &&
                     sim::ClickButtonInModal("Append to Existing") &&
                     sim::ClickButtonInModal("float") && sim::ClickButtonInModal("Integer") &&
                     sim::ClickButtonInModal("Cancel");
            }),
            1);
  EXPECT_EQ(format->incrementCol1, 1);
  EXPECT_EQ(format->appendToExisting, 0);
  EXPECT_EQ(format->formatFloat, 1);
  EXPECT_EQ(format->formatInteger, 1);
  EXPECT_EQ(ElementTypeOf(*format), BT_INT);

  // Shown as stored: unchecking Increment leaves Append as the box showed it, unchecked.
  ASSERT_EQ(Run([] {
              // These clicks toggle what the first run stored: Increment and Integer go from 1 to
              // 0, and float, not touched, stays 1 and now decides the type.
              return sim::ClickButtonInModal("Increment Col 1") &&
                     sim::ClickButtonInModal("Integer") && sim::ClickButtonInModal("Help");
            }),
            1);
  EXPECT_EQ(format->incrementCol1, 0);
  EXPECT_EQ(format->appendToExisting, 0);
  EXPECT_EQ(format->formatFloat, 1);
  EXPECT_EQ(format->formatInteger, 0);
  EXPECT_EQ(ElementTypeOf(*format), BT_FLOAT);
}

TEST(ElementTypeOf, TheLastCheckedInTheOrderFloatUnsignedByteDoubleIntegerWins) {
  struct Case {
    BinaryFormat format;
    std::int32_t type;
  };
  // The record holds double before unsigned byte, but double wins when both are set, so precedence
  // does not follow the order of the members. Increment alone names no type and gives -1.
  const Case cases[] = {
      {{0, 0, 1, 0, 0, 0}, BT_FLOAT}, {{0, 0, 0, 0, 1, 0}, BT_UBYTE},
      {{0, 0, 1, 0, 1, 0}, BT_UBYTE}, {{0, 0, 0, 1, 1, 0}, BT_DOUBLE},
      {{0, 0, 1, 1, 1, 1}, BT_INT},   {{1, 0, 0, 0, 0, 0}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ElementTypeOf(c.format), c.type);
}

TEST_F(BinaryDialogTest, ADialogThatCannotBeLoadedFillsNothing) {
  EXPECT_EQ(BinaryFormatDialog(App.hwndFrame, 7999, format, count), 0);
  EXPECT_EQ(format, nullptr);
  EXPECT_EQ(count, -99);
}

}  // namespace
