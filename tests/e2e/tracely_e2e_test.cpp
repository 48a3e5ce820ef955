// The real program under Xvfb, driven as a person would: keys and the mouse through
// xdotool, and what the screen shows read back pel by pel.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>

#include "tests/e2e/desktop.h"

namespace {

using namespace e2e;

constexpr QRgb kBlack = 0x000000;
constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kGreen = 0x00FF00;
constexpr QRgb kBlue = 0x0000FF;

QRgb At(const QImage& image, int x, int y) {
  return image.valid(x, y) ? image.pixel(x, y) & 0xFFFFFF : 0xDEADBEEF;
}

// The rows "x x" for x = 0 .. 100: a diagonal across the whole view of 0 to 100 both ways.
std::string Diagonal() {
  std::string text;
  for (int x = 0; x <= 100; ++x) text += std::to_string(x) + " " + std::to_string(x) + "\n";
  return text;
}

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;  // screen pels, y downwards
};

// The client area on the screen, found from the scales at their first place: the X axis
// runs the client's whole width 10 pels above its bottom, the Y axis its whole height 10
// pels right of its left edge.
struct Client : Rect {
  // The screen pel of a client point (y upwards from the client's bottom).
  QPoint Pel(int cx, int cy) const { return {x + cx, y + height - 1 - cy}; }
  QRgb Pixel(const QImage& shot, int cx, int cy) const {
    const QPoint p = Pel(cx, cy);
    return At(shot, p.x(), p.y());
  }
  // How many pels of the client rectangle [x0, x1) by [y0, y1) have colour c.
  int Count(const QImage& shot, QRgb c, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int cy = y0; cy < y1; ++cy)
      for (int cx = x0; cx < x1; ++cx) n += Pixel(shot, cx, cy) == c;
    return n;
  }
  // The client's pels as an image, to compare two pictures whole. The corner where both
  // scales lie is left out: which of the two paints its marks there last varies.
  QImage Picture(const QImage& shot) const {
    QImage picture = shot.copy(x, y, width, height);
    for (int cy = 0; cy < 20; ++cy)
      for (int cx = 0; cx < 20; ++cx) picture.setPixel(cx, height - 1 - cy, kBlack);
    return picture;
  }
};

std::optional<Client> FindClient(const QImage& shot, const Rect& window) {
  // The X axis is the row with the most white pels, the Y axis the column; labels may
  // cross either near its ends.
  int row = 0, rowWhite = 0, column = 0, columnWhite = 0;
  for (int y = window.y; y < window.y + window.height; ++y) {
    int n = 0;
    for (int x = window.x; x < window.x + window.width; ++x) n += At(shot, x, y) == kWhite;
    if (n > rowWhite) row = y, rowWhite = n;
  }
  for (int x = window.x; x < window.x + window.width; ++x) {
    int n = 0;
    for (int y = window.y; y < window.y + window.height; ++y) n += At(shot, x, y) == kWhite;
    if (n > columnWhite) column = x, columnWhite = n;
  }
  int right = column, top = row;
  for (int x = column; x < window.x + window.width; ++x)
    if (At(shot, x, row) == kWhite) right = x;
  for (int y = row; y >= window.y; --y)
    if (At(shot, column, y) == kWhite) top = y;
  Client c;
  c.x = column - 10;
  c.y = top;
  c.width = right + 1 - c.x;
  c.height = row + 10 + 1 - c.y;
  if (c.width < 100 || c.height < 100 || c.x < window.x) return std::nullopt;
  return c;
}

struct ProgramTest : ::testing::Test {
  XDisplay display;
  TempDir dir;
  std::optional<Program> program;
  unsigned long window = 0;
  Rect frame;
  Client client;
  QImage firstView;

  void SetUp() override {
    ASSERT_TRUE(display.ok()) << "no Xvfb";
    dir.Write("DUDOZE.DAT", Diagonal());
    Start();
  }

  void Start() {
    program.emplace(display, dir.path());
    ASSERT_TRUE(program->started());
    ASSERT_TRUE(
        WaitFor([&] { return (window = display.FindWindow("Tracely", program->pid())) != 0; }));
    ASSERT_TRUE(display.Focus(window));
    // Both scales drawn over the black client: its place is known from then on.
    std::optional<Client> found;
    firstView = display.WaitForScreen([&](const QImage& shot) {
      frame = Geometry();
      return (found = FindClient(shot, frame)).has_value();
    });
    ASSERT_TRUE(found) << "no first view with both scales in the window at " << frame.x << ","
                       << frame.y << " " << frame.width << "x" << frame.height << ", "
                       << KeepScreen("first_view");
    client = *found;
  }

  // Saves the screen for a failure message, and says where.
  std::string KeepScreen(const std::string& what) const {
    const std::string path =
        "/tmp/tracely_e2e_" +
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + what +
        ".png";
    display.Screenshot().save(QString::fromStdString(path));
    return "screen in " + path;
  }

  Rect Geometry() const {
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

  // Files > Read by its mnemonics, until the pull-down has gone (it would take the next
  // click) and the diagonal shows with both scales over it.
  QImage Read() {
    display.Focus(window);
    display.Xdotool({"key", "alt+f"});
    display.Xdotool({"key", "r"});
    return display.WaitForScreen([&](const QImage& shot) {
      return client.Count(shot, kBlack, 30, client.height - 100, 150, client.height) == 120 * 100 &&
             ScalesShown(shot) && DiagonalShown(shot, 0);
    });
  }

  // Both axes at their first places, between the labels that cross them: the scales are shown,
  // not taken away for a paint.
  bool ScalesShown(const QImage& shot) const {
    return client.Count(shot, kWhite, 20, 10, client.width, 11) == client.width - 20 &&
           client.Count(shot, kWhite, 10, 20, 11, client.height - 20) == client.height - 40;
  }

  // The pel of a value of the view 0 to 100 across size pels: the factor is a float.
  static int PelOf(int value, int size) {
    const auto factor = static_cast<float>(size / 100.0);
    return static_cast<int>(value * double{factor});
  }

  // The diagonal's points at x = 30, 50, 70 at their pels, shifted left by shift pels, and
  // black between them.
  bool DiagonalShown(const QImage& shot, int shift) const {
    for (const int x : {30, 50, 70}) {
      if (client.Pixel(shot, PelOf(x, client.width) - shift, PelOf(x, client.height)) != kBlue)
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
    return ScalesShown(shot) && DiagonalShown(shot, client.width / 50) &&
           XLabels(shot) != XLabels(read);
  });
  ASSERT_FALSE(lineRight.isNull()) << "the picture and the labels did not move a step: 2 to 102";

  // The thumb, near the left end, dragged past the right end: position 50, x 100 to 200.
  display.Drag(frame.x + 30, ScrollBarRow(), frame.x + frame.width + 100, ScrollBarRow());
  const QImage at50 = display.WaitForScreen([&](const QImage& shot) {
    return ScalesShown(shot) &&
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
  const QImage xMoved = display.WaitForScreen([&](const QImage& shot) {
    return client.Count(shot, kWhite, 20, 160, client.width, 161) == client.width - 20;
  });
  ASSERT_FALSE(xMoved.isNull()) << "the X axis is not at row 160, " << KeepScreen("x_moved");
  EXPECT_EQ(client.Count(xMoved, kWhite, 20, 0, client.width, 20), 0) << "marks at the old row";
  EXPECT_EQ(client.Count(xMoved, kGreen, 20, 0, client.width, 20), 0) << "labels at the old row";
  EXPECT_TRUE(DiagonalShown(xMoved, 0));

  const QPoint onY = client.Pel(5, 250), toY = client.Pel(150, 250);
  display.Drag(onY.x(), onY.y(), toY.x(), toY.y());
  const QImage yMoved = display.WaitForScreen(
      [&](const QImage& shot) { return client.Count(shot, kWhite, 160, 20, 161, 150) == 130; });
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
  const std::string fifo = dir.path() + "/DUDOZE.DAT";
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
  std::thread feed([&] {
    for (std::size_t at = 0; at < rows.size();) {
      const ssize_t n = write(writer, rows.data() + at, rows.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
  });
  display.Xdotool({"key", "alt+f"});
  display.Xdotool({"key", "r"});
  // What was read so far is drawn by a repaint, while the read waits for more.
  const QImage reading = display.WaitForScreen([&](const QImage& shot) {
    ClickRePaint(shot);
    return client.Count(shot, kBlue, 20, 20, client.width, client.height) > 0;
  });
  EXPECT_FALSE(reading.isNull()) << "nothing read";
  ASSERT_TRUE(display.AskToClose(window));
  EXPECT_EQ(program->WaitForExit(1s), 0);
  close(writer);
  feed.join();
}

}  // namespace
