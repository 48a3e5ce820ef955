// A file that a logger keeps appending to, followed from the command line: what is written
// to it after the start is drawn without a hand on the program.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/e2e/desktop.h"
#include "tests/e2e/running_copy.h"
#include "tests/files/save_dir.h"

namespace {

using namespace e2e;

// Rows x and y for x = first .. last.
std::string Rows(int first, int last, int (*y)(int)) {
  std::string text;
  for (int x = first; x <= last; ++x) text += std::to_string(x) + " " + std::to_string(y(x)) + "\n";
  return text;
}

// Column 1's blue at data (x, y) in a view of X 0..maxX and Y 0..50.
bool BlueAt(const QImage& shot, const Client& client, int x, int y, int maxX) {
  return client.Pixel(shot, PelOf(x, 0, maxX, client.width), PelOf(y, 0, 50, client.height)) ==
         kBlue;
}

TEST(FollowE2eTest, AFileAppendedToWhileFollowedGrowsOnScreen) {
  XDisplay display;
  ASSERT_TRUE(display.ok()) << "no Xvfb";
  SaveDir dir;
  const std::string log = dir / "log.txt";
  // The diagonal up to 50, then the logger writes a flat line at 10 up to 100.
  SaveDir::Write(log, Rows(0, 50, [](int x) { return x; }));
  RunningCopy tracely;
  ASSERT_TRUE(tracely.Start(display, dir.path.string(), {"--follow", "log.txt"}));
  const Client& client = tracely.client;
  ASSERT_FALSE(display
                   .WaitForScreen([&](const QImage& s) {
                     return BlueAt(s, client, 40, 40, 50) && client.ScalesShown(s);
                   })
                   .isNull())
      << "the file is not drawn, " << display.KeepScreen("read");

  // Written in pieces, a line cut in two among them, as a logger writes.
  std::ofstream out(log, std::ios::app);
  const std::string more = Rows(51, 100, [](int) { return 10; });
  out << more.substr(0, more.size() / 2) << std::flush;
  out << more.substr(more.size() / 2) << std::flush;

  // The whole view grows to X 0..100: the diagonal takes the left half, the flat line the
  // right half.
  QImage grown = display.WaitForScreen([&](const QImage& s) {
    return BlueAt(s, client, 30, 30, 100) && BlueAt(s, client, 90, 10, 100) &&
           client.ScalesShown(s);
  });
  ASSERT_FALSE(grown.isNull()) << "the rows written are not drawn, " << display.KeepScreen("grown");
  // And it settles: two pictures in a row alike, the last rows drawn.
  QImage last = grown;
  const QImage settled = display.WaitForScreen([&](const QImage& s) {
    const bool same = client.Picture(s) == client.Picture(last);
    last = s;
    return same && BlueAt(s, client, 99, 10, 100);
  });
  EXPECT_FALSE(settled.isNull()) << "the picture does not settle, "
                                 << display.KeepScreen("settled");
  ASSERT_TRUE(tracely.Menu("f", "q"));
  EXPECT_EQ(tracely.program->WaitForExit(5s), 0);
}

}  // namespace
