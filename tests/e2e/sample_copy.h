// The fixture of the end-to-end tests that work on the sample file: a display of their own
// and a running copy started in a folder that holds the sample as DUDOZE.DAT, so that
// Files > Read reads it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/desktop.h"
#include "tests/e2e/running_copy.h"
#include "tests/files/save_dir.h"

namespace e2e {

struct SampleCopyTest : ::testing::Test, RunningCopy {
  XDisplay display;
  SaveDir dir;

  void SetUp() override {
    ASSERT_TRUE(display.ok()) << "no Xvfb";
    std::filesystem::copy_file(TRACELY_SAMPLE_FILE, dir / "DUDOZE.DAT");
    ASSERT_TRUE(Start(display, dir.path.string()));
  }

  std::string KeepScreen(const std::string& what) const { return display.KeepScreen(what); }
};

}  // namespace e2e
