// The value readout of the real program under Xvfb: the pointer moved over the plot as a
// person moves it, the values read back as another program reads the clipboard, and the
// client's pels compared with those of a fresh paint.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/desktop.h"
#include "tests/e2e/running_copy.h"
#include "tests/files/save_dir.h"

namespace {

using namespace e2e;

constexpr QRgb kPaleGray = 0xCCCCCC;  // the crosshair's colour

// The rows "x 2x" for x = 0 .. 100.
std::string Rows() {
  std::string text;
  for (int x = 0; x <= 100; ++x) text += std::to_string(x) + " " + std::to_string(2 * x) + "\n";
  return text;
}

struct ReadoutTest : ::testing::Test, RunningCopy {
  XDisplay display;
  SaveDir dir;
  QImage read;

  void SetUp() override {
    ASSERT_TRUE(display.ok()) << "no Xvfb";
    SaveDir::Write(dir / "DUDOZE.DAT", Rows());
    ASSERT_TRUE(Start(display, dir.path.string()));
    PointerAway();
    // Files > Read: the view 0..100 by 0..200, the line from corner to corner.
    ASSERT_TRUE(Menu("f", "r"));
    read = display.WaitForScreen([&](const QImage& shot) {
      return client.ScalesShown(shot) && client.Pixel(shot, PelOf(50, 0, 100, client.width),
                                                      PelOf(100, 0, 200, client.height)) == kBlue;
    });
    ASSERT_FALSE(read.isNull()) << "no line after Files > Read, " << KeepScreen("read");
  }

  std::string KeepScreen(const std::string& what) const { return display.KeepScreen(what); }

  void PointerAt(int cx, int cy) const {
    const QPoint at = client.Pel(cx, cy);
    display.Xdotool({"mousemove", "--sync", std::to_string(at.x()), std::to_string(at.y())});
  }
  void PointerAway() const { display.Xdotool({"mousemove", "--sync", "900", "100"}); }

  // The crosshair's vertical line at column cx, from the bottom to the top but for where
  // the X scale lies (20 pels) and the bottom's 20 pels, beneath it at first.
  bool CrosshairAt(const QImage& shot, int cx) const {
    return client.Count(shot, kPaleGray, cx, 0, cx + 1, client.height) >= client.height - 40;
  }
  bool NoReadout(const QImage& shot) const {
    return client.Count(shot, kPaleGray, 0, 0, client.width, client.height) == 0;
  }

  // The clipboard's plain text as another program finds it.
  std::string ClipboardPlainText() const {
    const std::string out = display.Run({TRACELY_CLIPBOARD_PEER, "get"}).out;
    const std::size_t at = out.find("plain=");
    return at == std::string::npos ? "" : out.substr(at + 6);
  }

  // RePaint, the menu bar's last item: its text ends at the last dark pel of the bar.
  bool ClickRePaint(const QImage& shot) const {
    const int barRow = (frame.y + client.y) / 2;
    int lastDark = 0;
    for (int x = frame.x; x < frame.x + frame.width; ++x)
      if (qGray(shot.pixel(x, barRow)) < 100) lastDark = x;
    if (lastDark == 0) return false;
    display.Click(lastDark - 10, barRow);
    PointerAway();
    return true;
  }
};

TEST_F(ReadoutTest, TheBoxShowsTheValuesOfThePointUnderThePointerAndCopiesThem) {
  // Pel column 161 of 400 is x 40.4: the nearest row is x 40, y 80.
  PointerAt(161, 100);
  // The crosshair and then the box above and right of the pointer, its "X" in white: the
  // drawing thread draws one after the other, so a screen may hold the first alone.
  const QImage shown = display.WaitForScreen([&](const QImage& s) {
    return CrosshairAt(s, 161) && client.Count(s, kWhite, 170, 110, 260, 170) > 0;
  });
  ASSERT_FALSE(shown.isNull()) << "no crosshair with its box, " << KeepScreen("box");
  ASSERT_TRUE(display.Focus(window));
  display.Xdotool({"key", "ctrl+shift+c"});
  EXPECT_TRUE(WaitFor([&] { return ClipboardPlainText() == "X\t40\n1\t80\n\n"; }))
      << "the clipboard holds: " << ClipboardPlainText();

  PointerAt(301, 100);  // x 75.4: row 75
  ASSERT_FALSE(
      display.WaitForScreen([&](const QImage& s) { return CrosshairAt(s, 301); }).isNull());
  display.Xdotool({"key", "ctrl+shift+c"});
  EXPECT_TRUE(WaitFor([&] { return ClipboardPlainText() == "X\t75\n1\t150\n\n"; }))
      << "the clipboard holds: " << ClipboardPlainText();
}

TEST_F(ReadoutTest, AfterThePointerLeavesAndAfterAScaleIsDraggedAcrossThePelsAreAFreshPaints) {
  PointerAt(200, 200);
  ASSERT_FALSE(
      display.WaitForScreen([&](const QImage& s) { return CrosshairAt(s, 200); }).isNull());
  PointerAway();
  const QImage left = display.WaitForScreen(
      [&](const QImage& s) { return client.Picture(s) == client.Picture(read); });
  EXPECT_FALSE(left.isNull()) << "marks after the pointer left, " << KeepScreen("left");

  // The X scale picked up and dropped at row 250, across the readout at (210, 200). (Back
  // at the very pel it left from, the pointer would bring no move: the toolkit drops a move
  // to where it saw the pointer last.)
  PointerAt(210, 200);
  ASSERT_FALSE(
      display.WaitForScreen([&](const QImage& s) { return CrosshairAt(s, 210); }).isNull());
  const QPoint onX = client.Pel(150, 5), toX = client.Pel(250, 250);
  display.Drag(onX.x(), onX.y(), toX.x(), toX.y());
  ASSERT_FALSE(display
                   .WaitForScreen([&](const QImage& s) {
                     return client.Count(s, kWhite, 20, 260, client.width, 261) ==
                            client.width - 20;
                   })
                   .isNull())
      << "the X axis is not at row 260, " << KeepScreen("dropped");
  PointerAway();
  const QImage dragged = display.WaitForScreen([&](const QImage& s) { return NoReadout(s); });
  ASSERT_FALSE(dragged.isNull()) << "the readout stayed, " << KeepScreen("dragged");

  // A fresh paint of the same view. Its end shows when a readout asked for after it (and
  // so drawn after it) appears; that one is taken away again at another place, so that
  // marks it left could not match marks left before.
  ASSERT_TRUE(ClickRePaint(dragged));
  PointerAt(120, 120);
  ASSERT_FALSE(
      display.WaitForScreen([&](const QImage& s) { return CrosshairAt(s, 120); }).isNull());
  PointerAway();
  const QImage fresh = display.WaitForScreen([&](const QImage& s) { return NoReadout(s); });
  ASSERT_FALSE(fresh.isNull());
  EXPECT_TRUE(client.Picture(dragged) == client.Picture(fresh))
      << "the pels after the drag differ from a fresh paint, " << KeepScreen("fresh");
}

}  // namespace
