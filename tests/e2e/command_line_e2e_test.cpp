// The program started with files, as a shell or a file manager starts it, and files dropped
// on its window, under Xvfb; and the arguments it answers without any window at all.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/desktop.h"
#include "tests/e2e/running_copy.h"
#include "tests/files/save_dir.h"

extern char** environ;

namespace {

using namespace e2e;

using Rows = std::vector<std::vector<double>>;

Rows ReadRows(const std::string& text) {
  Rows rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::vector<double> row;
    for (double v; fields >> v;) row.push_back(v);
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

// x from 0 to 100 and y = x: the diagonal of its own view.
std::string Rising() {
  std::string text;
  for (int x = 0; x <= 100; ++x) text += std::to_string(x) + " " + std::to_string(x) + "\n";
  return text;
}

// Column 1's blue at the diagonal's points, in a view of minY to 100.
bool RisingShown(const QImage& shot, const Client& client, float minY = 0) {
  for (const int x : {20, 50, 80}) {
    if (client.Pixel(shot, PelOf(x, 0, 100, client.width), PelOf(x, minY, 100, client.height)) !=
        kBlue)
      return false;
  }
  return client.ScalesShown(shot);
}

struct CommandLineTest : ::testing::Test {
  XDisplay display;
  SaveDir dir;
  RunningCopy tracely;
  void SetUp() override { ASSERT_TRUE(display.ok()) << "no Xvfb"; }
};

TEST_F(CommandLineTest, AFileOnTheCommandLineIsDrawnAndFilesReadReadsItAgain) {
  SaveDir::Write(dir / "rising.txt", Rising());
  ASSERT_TRUE(tracely.Start(display, dir.path.string(), {"rising.txt"}));
  ASSERT_FALSE(
      display.WaitForScreen([&](const QImage& s) { return RisingShown(s, tracely.client); })
          .isNull())
      << "the file of the command line is not drawn, " << display.KeepScreen("drawn");
  // Files > Read reads the remembered file: the command line's, now changed.
  SaveDir::Write(dir / "rising.txt", "0 100\n100 0\n");
  ASSERT_TRUE(tracely.Menu("f", "r"));
  EXPECT_FALSE(
      display.WaitForScreen([&](const QImage& s) { return !RisingShown(s, tracely.client); })
          .isNull())
      << "Files > Read did not read the command line's file again";
}

// The diagonal as binary records: (x, x) as floats, or x alone with its record number as X.
TEST_F(CommandLineTest, BinaryFilesAreReadInTheFormatTheCommandLineGives) {
  struct Case {
    const char* name;
    std::string format;
    bool withX;
  };
  const Case cases[] = {{"pairs of floats", "float:2", true},
                        {"one double after the record number", "double:1:inc", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes;
    for (int x = 0; x <= 100; ++x) {
      if (c.withX) {
        const float pair[] = {float(x), float(x)};
        bytes.append(reinterpret_cast<const char*>(pair), sizeof pair);
      } else {
        const double y = x;
        bytes.append(reinterpret_cast<const char*>(&y), sizeof y);
      }
    }
    SaveDir::Write(dir / "rising.bin", bytes);
    RunningCopy copy;
    ASSERT_TRUE(copy.Start(display, dir.path.string(), {"--binary", c.format, "rising.bin"}));
    EXPECT_FALSE(display.WaitForScreen([&](const QImage& s) { return RisingShown(s, copy.client); })
                     .isNull())
        << "the binary file is not drawn, " << display.KeepScreen("binary");
    ASSERT_TRUE(copy.Menu("f", "q"));
    ASSERT_EQ(copy.program->WaitForExit(5s), 0);
  }
}

// Two files: the second's columns come after the first's, as a save of them shows.
TEST_F(CommandLineTest, TheSecondFilesColumnsFollowTheFirstOnes) {
  SaveDir::Write(dir / "first.txt", Rising());
  SaveDir::Write(dir / "second.txt", "7 -1\n8 -2\n9 -3\n");
  ASSERT_TRUE(tracely.Start(display, dir.path.string(), {"first.txt", "second.txt"}));
  // Both read: the view's Y reaches down to the second file's -3.
  ASSERT_FALSE(
      display.WaitForScreen([&](const QImage& s) { return RisingShown(s, tracely.client, -3); })
          .isNull())
      << display.KeepScreen("first");
  ASSERT_TRUE(tracely.Menu("f", "s"));
  ASSERT_TRUE(tracely.ChooseFile("Tracely Save File", "saved.txt"));
  const std::string saved = dir / "saved.txt";
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(saved); })) << "nothing saved";
  const Rows rows = ReadRows(SaveDir::Read(saved));
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0], (std::vector<double>{0, 0, 7, -1}));
  EXPECT_EQ(rows[1], (std::vector<double>{1, 1, 8, -2}));
  EXPECT_EQ(rows[2], (std::vector<double>{2, 2, 9, -3}));
}

TEST_F(CommandLineTest, AFileDroppedOnTheWindowIsOpened) {
  SaveDir::Write(dir / "DUDOZE.DAT", "0 100\n100 0\n");
  SaveDir::Write(dir / "dropped.txt", Rising());
  ASSERT_TRUE(tracely.Start(display, dir.path.string()));
  const Client& client = tracely.client;
  ASSERT_TRUE(display.DropFiles(tracely.window, client.x + client.width / 2,
                                client.y + client.height / 2, {dir / "dropped.txt"}))
      << "the window did not take the drop";
  EXPECT_FALSE(
      display.WaitForScreen([&](const QImage& s) { return RisingShown(s, client); }).isNull())
      << "the dropped file is not drawn, " << display.KeepScreen("dropped");
}

// With Ctrl held the dropped file is imported: the command line's file stays drawn, in a
// view whose Y reaches down to the dropped file's -3.
TEST_F(CommandLineTest, AFileDroppedWithCtrlHeldIsImported) {
  SaveDir::Write(dir / "first.txt", Rising());
  SaveDir::Write(dir / "more.txt", "7 -1\n8 -2\n9 -3\n");
  ASSERT_TRUE(tracely.Start(display, dir.path.string(), {"first.txt"}));
  const Client& client = tracely.client;
  ASSERT_FALSE(
      display.WaitForScreen([&](const QImage& s) { return RisingShown(s, client); }).isNull())
      << display.KeepScreen("first");
  display.Xdotool({"keydown", "ctrl"});
  const bool taken = display.DropFiles(tracely.window, client.x + client.width / 2,
                                       client.y + client.height / 2, {dir / "more.txt"});
  display.Xdotool({"keyup", "ctrl"});
  ASSERT_TRUE(taken) << "the window did not take the drop";
  EXPECT_FALSE(
      display.WaitForScreen([&](const QImage& s) { return RisingShown(s, client, -3); }).isNull())
      << "the dropped file was not imported beside the first, " << display.KeepScreen("imported");
}

struct Outcome {
  int status = -1;
  std::string out, err;
};

// The program with args and no display at all: it cannot make a window, and a start-up
// that tried would fail with another status.
Outcome RunWithoutDisplay(const std::vector<std::string>& args) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("QT_QPA_PLATFORM=", 0) != 0)
      env.push_back(entry);
  }
  env.push_back("QT_QPA_PLATFORM=xcb");
  std::vector<std::string> argv{TRACELY_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  const auto pointers = [](std::vector<std::string>& v) {
    std::vector<char*> p;
    for (std::string& s : v) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
  };
  char outName[] = "/tmp/tracely-out-XXXXXX", errName[] = "/tmp/tracely-err-XXXXXX";
  const int out = mkstemp(outName), err = mkstemp(errName);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
  Outcome outcome;
  pid_t pid = -1;
  const std::vector<char*> a = pointers(argv), e = pointers(env);
  if (posix_spawn(&pid, a[0], &actions, nullptr, a.data(), e.data()) == 0) {
    // Ended by the limit when it hangs: a start-up waiting for a display.
    const bool ended = WaitFor([&] {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) != pid) return false;
      outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return true;
    });
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  close(out);
  close(err);
  outcome.out = SaveDir::Read(outName);
  outcome.err = SaveDir::Read(errName);
  std::filesystem::remove(outName);
  std::filesystem::remove(errName);
  return outcome;
}

TEST(CommandLineAnswers, HelpAndVersionOnStdoutAndRefusalsInOneLineOnStderrWithoutAWindow) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string outStart;  // what stdout starts with
    std::string err;
  };
  const Case cases[] = {
      {{"--help"}, 0, "Usage: tracely [OPTIONS] [FILE...]\n", ""},
      {{"--version"}, 0, "tracely ", ""},
      {{"--bogus", "a.dat"},
       2,
       "",
       "tracely: unknown option --bogus (tracely --help lists the options)\n"},
      {{"/no/such/file.dat"}, 2, "", "tracely: /no/such/file.dat: File cannot be opened\n"},
      {{"--binary", "float:41", "x"},
       2,
       "",
       "tracely: --binary float:41: Number Columns must be 1 to 40 for float\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const Outcome o = RunWithoutDisplay(c.args);
    EXPECT_EQ(o.status, c.status) << o.err;
    EXPECT_EQ(o.out.rfind(c.outStart, 0), 0u) << o.out;
    EXPECT_EQ(o.err, c.err);
    if (c.status != 0) {
      EXPECT_TRUE(o.out.empty());
    }
  }
}

}  // namespace
