// A long read as a person sees it under Xvfb: the title says how far it has come, the rows
// read so far are drawn while it goes on, and the title is "Tracely" again at its end.
//
// This machine reads a file of tens of megabytes well within the half second after which
// the title shows progress, so the program runs on one processor at the lowest priority
// beside a thread of the test that keeps that processor busy: the read then takes seconds,
// as a much larger file would on an idle machine. Once the test has seen what it looks
// for, the busy thread ends and the read finishes at full speed.
#include <sched.h>

#include <gtest/gtest.h>

#include <QImage>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "tests/e2e/desktop.h"
#include "tests/e2e/running_copy.h"
#include "tests/files/save_dir.h"

namespace {

using namespace e2e;

// The last processor this test may run on.
int LastProcessor() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  int last = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) last = cpu;
  return last;
}

// Keeps one processor busy until it is ended.
class BusyProcessor {
 public:
  explicit BusyProcessor(int cpu)
      : thread_([this, cpu] {
          cpu_set_t set;
          CPU_ZERO(&set);
          CPU_SET(cpu, &set);
          sched_setaffinity(0, sizeof set, &set);
          while (!stop_.load(std::memory_order_relaxed)) {
          }
        }) {}
  ~BusyProcessor() { End(); }
  void End() {
    stop_.store(true, std::memory_order_relaxed);
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// rows lines of X and a saw tooth of Y from 0 to 999, written as fast as the test can.
void WriteLargeFile(const std::string& path, int rows) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  ASSERT_NE(out, nullptr);
  char line[64];
  for (int i = 0; i < rows; ++i) {
    const int n = std::snprintf(line, sizeof line, "%d %d.25 %d\n", i, i % 1000, i % 7);
    std::fwrite(line, 1, static_cast<std::size_t>(n), out);
  }
  std::fclose(out);
}

// The percentage of a title "Tracely - reading large.dat N %", none for any other title.
std::optional<int> PercentIn(const std::string& title) {
  const std::string before = "Tracely - reading large.dat ";
  if (!title.starts_with(before) || !title.ends_with(" %")) return std::nullopt;
  const std::string number = title.substr(before.size(), title.size() - before.size() - 2);
  if (number.empty() || number.size() > 3 ||
      number.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::stoi(number);
}

struct ProgressE2eTest : ::testing::Test {
  XDisplay display;
  SaveDir dir;
  void SetUp() override { ASSERT_TRUE(display.ok()) << "no Xvfb"; }

  std::string Title(unsigned long window) const {
    std::string name = display.Xdotool({"getwindowname", std::to_string(window)});
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    return name;
  }
  Rect Geometry(unsigned long window) const {
    std::istringstream shell(
        display.Xdotool({"getwindowgeometry", "--shell", std::to_string(window)}));
    Rect r;
    for (std::string line; std::getline(shell, line);) {
      const auto eq = line.find('=');
      if (eq == std::string::npos) continue;
      const int value = std::stoi(line.substr(eq + 1));
      const std::string key = line.substr(0, eq);
      if (key == "X") r.x = value;
      if (key == "Y") r.y = value;
      if (key == "WIDTH") r.width = value;
      if (key == "HEIGHT") r.height = value;
    }
    return r;
  }
  // The client's blue pels (column 1's trace) on the screen now; -1 without a client.
  int BluePels(unsigned long window) const {
    const QImage shot = display.Screenshot();
    const std::optional<Client> client = FindClient(shot, Geometry(window));
    if (!client) return -1;
    return client->Count(shot, kBlue, 0, 0, client->width, client->height);
  }
};

TEST_F(ProgressE2eTest, ALongReadShowsItsPercentageAndItsRowsAndEndsWithTheTitleBack) {
  // A slower build reads a smaller file as long.
  const auto scale = Scaled(1000ms).count();
  WriteLargeFile(dir / "large.dat", static_cast<int>(std::int64_t{5'000'000} * 1000 / scale));
  const int cpu = LastProcessor();
  BusyProcessor busy(cpu);
  Program program(
      display, dir.path.string(), "/usr/bin/nice",
      {"-n", "19", "/usr/bin/taskset", "-c", std::to_string(cpu), TRACELY_BINARY, "large.dat"});
  ASSERT_TRUE(program.started());
  unsigned long window = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        const std::string found =
            display.Xdotool({"search", "--all", "--pid", std::to_string(program.pid()),
                             "--onlyvisible", "--name", "^Tracely"});
        window = found.empty() ? 0 : std::stoul(found);
        return window != 0;
      },
      30s));

  std::string title;
  std::optional<int> percent;
  ASSERT_TRUE(WaitFor(
      [&] {
        title = Title(window);
        return (percent = PercentIn(title)).has_value();
      },
      30s))
      << "the title during the read: " << title;
  EXPECT_LT(*percent, 100) << title;
  // The rows read so far are drawn while the read goes on.
  int blue = -1;
  EXPECT_TRUE(WaitFor(
      [&] {
        blue = BluePels(window);
        return blue > 100 && PercentIn(Title(window)).has_value();
      },
      30s))
      << "no trace drawn during the read (" << blue << " blue pels), "
      << display.KeepScreen("during_read");

  busy.End();
  EXPECT_TRUE(WaitFor([&] { return (title = Title(window)) == "Tracely"; }, 60s))
      << "the title after the read: " << title;
  // The whole file is drawn: the saw tooth fills the client from side to side.
  EXPECT_TRUE(WaitFor([&] { return (blue = BluePels(window)) > 2000; }, 30s))
      << blue << " blue pels, " << display.KeepScreen("after_read");
}

}  // namespace
