// The real program under Xvfb, driven as a person would: keys and the mouse through
// xdotool, and what the screen shows read back pel by pel.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/e2e/desktop.h"
#include "tests/e2e/running_copy.h"
#include "tests/files/save_dir.h"

namespace {

using namespace e2e;

// The rows "x x" for x = 0 .. 100: a diagonal across the whole view of 0 to 100 both ways.
std::string Diagonal() {
  std::string text;
  for (int x = 0; x <= 100; ++x) text += std::to_string(x) + " " + std::to_string(x) + "\n";
  return text;
}

// The fixture is the one running copy of the program.
struct ProgramTest : ::testing::Test, RunningCopy {
  XDisplay display;
  SaveDir dir;

  void SetUp() override {
    ASSERT_TRUE(display.ok()) << "no Xvfb";
    SaveDir::Write(dir / "DUDOZE.DAT", Diagonal());
    ASSERT_TRUE(Start(display, dir.path.string()));
  }

  std::string KeepScreen(const std::string& what) const { return display.KeepScreen(what); }

  // Files > Read by its mnemonics, until the pull-down has gone (it would take the next
  // click) and the diagonal shows with both scales over it.
  QImage Read() {
    if (!Menu("f", "r")) return {};
    return display.WaitForScreen([&](const QImage& shot) {
      return client.Count(shot, kBlack, 30, client.height - 100, 150, client.height) == 120 * 100 &&
             client.ScalesShown(shot) && DiagonalShown(shot, 0);
    });
  }

  // The diagonal's points at x = 30, 50, 70 at their pels, shifted left by shift pels, and
  // black between them.
  bool DiagonalShown(const QImage& shot, int shift) const {
    for (const int x : {30, 50, 70}) {
      if (client.Pixel(shot, PelOf(x, 0, 100, client.width) - shift,
                       PelOf(x, 0, 100, client.height)) != kBlue)
        return false;
    }
    return client.Pixel(shot, client.width * 7 / 10, client.height * 3 / 10) == kBlack;
  }

  // RePaint is the menu bar's last item: its text ends at the last dark pel of the bar.
  bool ClickRePaint(const QImage& shot) const {
    const int barRow = (frame.y + client.y) / 2;
    int lastDark = 0;
    for (int x = frame.x; x < frame.x + frame.width; ++x)
      if (qGray(shot.pixel(x, barRow)) < 100) lastDark = x;
    if (lastDark == 0) return false;
    display.Click(lastDark - 10, barRow);
    display.Xdotool({"mousemove", "--sync", "900", "100"});  // away from the menu bar
    return true;
  }

  // The scroll bar lies between the client and the frame's bottom edge.
  int ScrollBarRow() const { return (client.y + client.height + frame.y + frame.height) / 2; }

  // The green pels of the X scale's labels, which show the visible x range.
  QImage XLabels(const QImage& shot) const {
    const QPoint top = client.Pel(20, 9);
    QImage band = shot.copy(top.x(), top.y(), client.width - 20, 10);
    for (int y = 0; y < band.height(); ++y)
      for (int x = 0; x < band.width(); ++x)
        if (At(band, x, y) != kGreen) band.setPixel(x, y, kBlack);
    return band;
  }
};

TEST_F(ProgramTest, StartsWithTheEmptyFirstViewAndBothScalesAtTheLowerLeftCorner) {
  EXPECT_EQ(frame.x, 0);
  EXPECT_EQ(frame.y + frame.height, 768) << "the frame's lower edge on the screen's";
  EXPECT_EQ(frame.width, 400);
  EXPECT_EQ(frame.height, 400);
  EXPECT_EQ(client.width, 400);
  // Black beneath and beside the scales, with no trace; sixteen ticks up from each axis.
  EXPECT_EQ(client.Count(firstView, kBlack, 20, 20, client.width, client.height),
            (client.width - 20) * (client.height - 20));
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(client.Pixel(firstView, client.width * i / 16, 13), kWhite) << "X tick " << i;
    EXPECT_EQ(client.Pixel(firstView, 13, client.height * i / 16), kWhite) << "Y tick " << i;
  }
  EXPECT_GT(client.Count(firstView, kGreen, 20, 0, 40, 10), 0) << "MinX label";
  EXPECT_GT(client.Count(firstView, kGreen, client.width - 30, 0, client.width - 10, 10), 0)
      << "MaxX label ends 10 pels before the edge";
  EXPECT_GT(client.Count(firstView, kGreen, 0, 8, 20, 18), 0) << "MinY label";
  EXPECT_GT(client.Count(firstView, kGreen, 0, client.height - 15, 20, client.height - 5), 0)
      << "MaxY label";
}

// At Mag X 1 a scroll position is 2 in x, 8 pels of a 400-pel client; a page is all 50.
TEST_F(ProgramTest, ReadDrawsTheFileAndTheScrollBarMovesThePictureAndTheLabels) {
  const QImage read = Read();
  ASSERT_FALSE(read.isNull()) << "no diagonal after Files > Read";
  EXPECT_NE(XLabels(read), XLabels(firstView)) << "0 to 100 instead of 0 to 1";

  display.Click(frame.x + frame.width - 6, ScrollBarRow());  // the right arrow: a line right
  const QImage lineRight = display.WaitForScreen([&](const QImage& shot) {
    return client.ScalesShown(shot) && DiagonalShown(shot, client.width / 50) &&
           XLabels(shot) != XLabels(read);
  });
  ASSERT_FALSE(lineRight.isNull()) << "the picture and the labels did not move a step: 2 to 102";

  // The thumb, near the left end, dragged past the right end: position 50, x 100 to 200.
  display.Drag(frame.x + 30, ScrollBarRow(), frame.x + frame.width + 100, ScrollBarRow());
  const QImage at50 = display.WaitForScreen([&](const QImage& shot) {
    return client.ScalesShown(shot) &&
           client.Count(shot, kBlue, 20, 20, client.width, client.height) == 0 &&
           XLabels(shot) != XLabels(lineRight) && XLabels(shot) != XLabels(read);
  });
  ASSERT_FALSE(at50.isNull()) << "the view did not move to 100..200";

  display.Click(frame.x + 30, ScrollBarRow());  // the groove left of the thumb: a page left
  const QImage back = display.WaitForScreen(
      [&](const QImage& shot) { return client.Picture(shot) == client.Picture(read); });
  EXPECT_FALSE(back.isNull()) << "page left from 50 did not bring back the picture at 0, "
                              << KeepScreen("back");
}

TEST_F(ProgramTest, DraggedScalesLeaveNoMarksBehind) {
  const QImage read = Read();
  ASSERT_FALSE(read.isNull());
  // The X scale up to row 150, then the Y scale right to column 150.
  const QPoint onX = client.Pel(200, 5), toX = client.Pel(200, 150);
  display.Drag(onX.x(), onX.y(), toX.x(), toX.y());
  // The scale moves on the main thread at once; the drawing thread repaints the strip it
  // left a moment later: wait for both.
  const QImage xMoved = display.WaitForScreen([&](const QImage& shot) {
    return client.Count(shot, kWhite, 20, 160, client.width, 161) == client.width - 20 &&
           client.Count(shot, kWhite, 20, 0, client.width, 20) == 0 &&
           client.Count(shot, kGreen, 20, 0, client.width, 20) == 0;
  });
  ASSERT_FALSE(xMoved.isNull()) << "the X axis is not at row 160, " << KeepScreen("x_moved");
  EXPECT_EQ(client.Count(xMoved, kWhite, 20, 0, client.width, 20), 0) << "marks at the old row";
  EXPECT_EQ(client.Count(xMoved, kGreen, 20, 0, client.width, 20), 0) << "labels at the old row";
  EXPECT_TRUE(DiagonalShown(xMoved, 0));

  const QPoint onY = client.Pel(5, 250), toY = client.Pel(150, 250);
  display.Drag(onY.x(), onY.y(), toY.x(), toY.y());
  const QImage yMoved = display.WaitForScreen([&](const QImage& shot) {
    if (client.Count(shot, kWhite, 160, 20, 161, 150) != 130) return false;
    for (const auto& [y0, y1] : {std::pair{20, 150}, std::pair{170, client.height}})
      if (client.Count(shot, kWhite, 0, y0, 20, y1) + client.Count(shot, kGreen, 0, y0, 20, y1) > 0)
        return false;
    return true;
  });
  ASSERT_FALSE(yMoved.isNull()) << "the Y axis is not at column 160, " << KeepScreen("y_moved");
  for (const auto& [y0, y1] : {std::pair{20, 150}, std::pair{170, client.height}}) {
    EXPECT_EQ(client.Count(yMoved, kWhite, 0, y0, 20, y1), 0) << "marks at the old column";
    EXPECT_EQ(client.Count(yMoved, kGreen, 0, y0, 20, y1), 0) << "labels at the old column";
  }
  EXPECT_TRUE(DiagonalShown(yMoved, 0));
}

TEST_F(ProgramTest, RePaintRedrawsTheSamePictureAndAResizeRedrawsAtTheNewSize) {
  const QImage read = Read();
  ASSERT_FALSE(read.isNull());
  ASSERT_TRUE(ClickRePaint(read));
  const QImage repainted = display.WaitForScreen(
      [&](const QImage& shot) { return client.Picture(shot) == client.Picture(read); });
  EXPECT_FALSE(repainted.isNull()) << "RePaint changed the picture, " << KeepScreen("repainted");

  display.Xdotool({"windowsize", "--sync", std::to_string(window), "600", "380"});
  std::optional<Client> resized;
  const QImage shot = display.WaitForScreen([&](const QImage& s) {
    frame = Geometry();
    resized = FindClient(s, frame);
    return frame.width == 600 && resized && resized->width == 600;
  });
  ASSERT_FALSE(shot.isNull()) << "the scales did not follow the new size";
  client = *resized;
  EXPECT_LT(client.height, 380);
  EXPECT_TRUE(DiagonalShown(shot, 0)) << "the diagonal at the new size, " << KeepScreen("resized");
}

TEST_F(ProgramTest, F3EndsTheProgramWithStatusZeroWithinASecond) {
  ASSERT_FALSE(Read().isNull());
  ASSERT_TRUE(display.Focus(window));
  display.Xdotool({"key", "F3"});
  EXPECT_EQ(program->WaitForExit(1s), 0);
}

// The file is a pipe that the test keeps open and never ends, so the read never does.
TEST_F(ProgramTest, ClosingTheWindowWhileAFileIsReadEndsTheProgramAtOnce) {
  const std::string fifo = dir / "DUDOZE.DAT";
  std::remove(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int writer = open(fifo.c_str(), O_RDWR);  // a writer, without waiting for a reader
  ASSERT_GE(writer, 0);
  // Rows inside the first view, 0 to 1, which stays until a read completes: more than
  // the reader takes in before it adds them to the store, written while it reads them.
  std::string rows;
  char line[32];
  for (int i = 0; i < 20000; ++i) {
    std::snprintf(line, sizeof line, "0.%05d 0.%05d\n", 10000 + i * 3, 10000 + i * 3);
    rows += line;
  }
  // The writes do not block: once the program has ended nobody drains the pipe, and the
  // feed stops when asked instead of waiting for room for good.
  ASSERT_EQ(fcntl(writer, F_SETFL, O_NONBLOCK), 0);
  std::atomic<bool> stopFeeding{false};
  std::thread feed([&] {
    for (std::size_t at = 0; at < rows.size() && !stopFeeding.load();) {
      const ssize_t n = write(writer, rows.data() + at, rows.size() - at);
      if (n > 0) {
        at += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EAGAIN) {
        pollfd room{writer, POLLOUT, 0};
        poll(&room, 1, 10);
      } else {
        break;
      }
    }
  });
  ASSERT_TRUE(Menu("f", "r"));
  // What was read so far is drawn by a repaint, while the read waits for more.
  const QImage reading = display.WaitForScreen([&](const QImage& shot) {
    ClickRePaint(shot);
    return client.Count(shot, kBlue, 20, 20, client.width, client.height) > 0;
  });
  EXPECT_FALSE(reading.isNull()) << "nothing read";
  ASSERT_TRUE(display.AskToClose(window));
  EXPECT_EQ(program->WaitForExit(1s), 0);
  stopFeeding = true;
  feed.join();
  close(writer);
}

}  // namespace
