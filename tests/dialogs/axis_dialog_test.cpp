/*
 * Opens the axis limits dialog, plays a user in it with simulated keys and clicks, and checks the
 * AxisLimits record and the messages left behind. Run blocks the test's thread inside the modal
 * dialog while a helper thread acts, so a user script has to finish with a key or click that ends
 * the dialog. The dialog writes into the caller's record, which the expectations read once Run has
 * returned.
 */
#include "dialogs/axis_dialog.h"

#include <vector>

#include "platform/probe.h"
#include "resources/ids.h"
#include "tests/dialogs/dialog_fixture.h"

namespace {

using namespace dialogtest;

// From Min X, which has the keyboard when the dialog opens, Tab goes to Max X, Mag X,
// Min Y, Max Y, OK, Cancel and back to Min X.
constexpr int kMaxX = 1, kMagX = 2, kMaxY = 4, kMinX = 7;

struct AxisDialogTest : DialogFixture {
  int Run(AxisLimits& limits, const std::function<bool()>& user) {
    return WithUser(Kind::Dialog, user,
                    [&] { return AxisDialog(App.hwndFrame, DLG_AXIS, limits); });
  }
};

// Y is shown with three decimals and reads back rounded; X reads back as it was.
TEST_F(AxisDialogTest, OkReadsBackXExactlyYWithThreeDecimalsAndMagXOne) {
  // At three decimals -2.0004 shows as -2.000 and comes back as -2, while 1703400000.0004 would
  // lose its .0004, so the X fields must show further digits where they are needed.
  AxisLimits limits{1703400000.125, -2.0004f, 1703400000.0004, 2.0f, 3.0f, 1.0f, 7.0f, 8.0f};
  EXPECT_EQ(Run(limits, [] { return sim::PressKeyInModal(sim::Key::Enter); }), 1);
  EXPECT_EQ(limits.MinX, 1703400000.125);
  EXPECT_EQ(limits.MinY, -2.0f);
  EXPECT_EQ(limits.MaxX, 1703400000.0004);
  EXPECT_EQ(limits.MaxY, 2.0f);
  EXPECT_EQ(limits.MagX, 1.0f) << "the field opens on 1.0, not on the record's";
  EXPECT_EQ(limits.Reserved1, 7.0f);
  EXPECT_TRUE(capture.Messages().empty());
}

// Min X, which has the keyboard, holds more than its field shows.
TEST_F(AxisDialogTest, EveryFieldShowsItsTextFromTheStart) {
  AxisLimits limits{-1234567.25, -2.0f, 4999.999, 100.0f, 1, 1, 0, 0};
  struct Field {
    std::uint16_t id;
    const char* text;
    bool whole;
  };
  const Field fields[] = {{DID_MIN_X, "-1234567.250", false},
                          {DID_MAX_X, " 4999.999", true},
                          {DID_MIN_Y, "   -2.000", true},
                          {DID_MAX_Y, "  100.000", true}};
  // A false return stops the user script and makes WithUser fail the test; a failed EXPECT in here
  // does not stop it.
  const auto shownFromTheStart = [&] {
    const auto modal = pm::probe::QueryModalWindow();
    if (!modal) return false;
    const pm::Hwnd dialog = modal->dialog;
    for (const Field& f : fields) {
      SCOPED_TRACE(f.text);
      const auto item = pm::probe::QueryDialogItem(dialog, f.id);
      if (!item) return false;
      EXPECT_EQ(item->text, f.text);
      EXPECT_EQ(item->firstShown, 0);
      EXPECT_EQ(item->lastShown == static_cast<int>(item->text.size()), f.whole);
    }
    return true;
  };
  EXPECT_EQ(Run(limits,
                [&] {
                  // Seven tabs go the whole round back to Min X and select its text. Typing
                  // nothing leaves that text alone, so the second check sees the field after it
                  // has regained the keyboard.
                  return shownFromTheStart() && TypeAfterTabs(kMinX, "") && shownFromTheStart() &&
                         sim::PressKeyInModal(sim::Key::Escape);
                }),
            1);
}

TEST_F(AxisDialogTest, WhatIsTypedIsReadBackWhicheverButtonEndsTheDialog) {
  struct Case {
    const char* name;
    int tabs;
    const char* typed;
    const char* button;
    AxisLimits expected;
    std::vector<ShownMessage> messages;
  };
  // "12.5xyz" counts as 12.5 without a message because a number starts the text; "abc" has none,
  // so Min X stays 0 and a message says so. Message texts are compared exactly, including the
  // leading blank in the one for Max X.
  const Case cases[] = {
      {"text in Min X keeps it",
       kMinX,
       "abc",
       "OK",
       {0, -2, 100, 2, 1},
       {{"Scales Dialog", "Using existing Min X"}}},
      {"a number and text in Max Y", kMaxY, "12.5xyz", "OK", {0, -2, 100, 12.5f, 1}, {}},
      {"a time stamp in Min X keeps its fraction",
       kMinX,
       "1703400000.125",
       "OK",
       {1703400000.125, -2, 100, 2, 1},
       {}},
      {"Cancel reads back like OK", kMagX, "2", "Cancel", {0, -2, 100, 2, 2}, {}},
      {"a blank Max X",
       kMaxX,
       " ",
       "OK",
       {0, -2, 100, 2, 1},
       {{"Scales Dialog", " Using existing Max X"}}},
      {"text in Mag X",
       kMagX,
       "x",
       "OK",
       {0, -2, 100, 2, 1},
       {{"Scales Dialog", "Using existing Mag X"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The capture gathers messages over the whole test, so it is emptied for each case to be
    // compared on its own.
    capture.Clear();
    AxisLimits limits{0, -2, 100, 2, 1, 1, 0, 0};
    ASSERT_EQ(
        Run(limits,
            [&] { return TypeAfterTabs(c.tabs, c.typed) && sim::ClickButtonInModal(c.button); }),
        1);
    EXPECT_EQ(limits.MinX, c.expected.MinX);
    EXPECT_EQ(limits.MinY, c.expected.MinY);
    EXPECT_EQ(limits.MaxX, c.expected.MaxX);
    EXPECT_EQ(limits.MaxY, c.expected.MaxY);
    EXPECT_EQ(limits.MagX, c.expected.MagX);
    EXPECT_EQ(capture.Messages(), c.messages);
  }
}

TEST_F(AxisDialogTest, ADialogThatCannotBeLoadedChangesNothing) {
  AxisLimits limits{1, 2, 3, 4, 5, 6, 7, 8};
  // Called without WithUser, since no modal window appears for a helper to wait for.
  EXPECT_EQ(AxisDialog(App.hwndFrame, 8999, limits), 0);
  EXPECT_EQ(limits.MinX, 1.0f);
  EXPECT_EQ(limits.MagX, 5.0f);
  EXPECT_TRUE(capture.Messages().empty());
}

}  // namespace
