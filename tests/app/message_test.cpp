/*
 * Checks where ShowMessage sends its text, with the default handler and during a capture, and the
 * values App starts with.
 */
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/message.h"
#include "tests/app/message_capture.h"

TEST(ShowMessage, DefaultHandlerWritesCaptionAndTextToStderr) {
  testing::internal::CaptureStderr();
  ShowMessage("Reading Data", "Out of Buffer Space");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Reading Data: Out of Buffer Space\n");
}

TEST(ShowMessage, CaptureSeesEveryMessageAndRestoresThePreviousHandler) {
  {
    // The capture ends with this inner scope, so the message after it must reach stderr again.
    MessageCapture capture;
    ShowMessage("Get Point", "Buffer Empty");
    ShowMessage("Clear Buff", "Memory Leakage");
    EXPECT_EQ(capture.Messages(), (std::vector<ShownMessage>{{"Get Point", "Buffer Empty"},
                                                             {"Clear Buff", "Memory Leakage"}}));
  }
  testing::internal::CaptureStderr();
  ShowMessage("Main", "after");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Main: after\n");
}

// App is shared by the whole program, so this holds only while other tests put back what they
// change.
TEST(AppState, StartsIdleWithTheDefaultFileName) {
  EXPECT_EQ(App.FileState.load(), FS_IDLE);
  EXPECT_EQ(App.DataFileName, "DUDOZE.DAT");
  EXPECT_EQ(App.pPlot, nullptr);
  EXPECT_FALSE(App.hmqDraw.load());
}
