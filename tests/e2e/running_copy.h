// A running copy of Tracely as the end-to-end tests see it: started on a display in a
// directory, its frame window, and its client area found on the screen from the two
// scales at their first places, read pel by pel.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <QImage>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/desktop.h"

namespace e2e {

constexpr QRgb kBlack = 0x000000;
constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kGreen = 0x00FF00;
constexpr QRgb kBlue = 0x0000FF;
constexpr QRgb kPaleGray = 0xCCCCCC;  // the legend's outline

// The colour of a screen pel; one no picture has outside the image.
QRgb At(const QImage& image, int x, int y);

// The pel of value in a view of min to max across size pels, truncated as the program's
// transform does: the values are floats, and so is the factor.
int PelOf(double value, float min, float max, int size);

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;  // screen pels, y downwards
};

// The client area on the screen. Client points have y upwards from its bottom.
struct Client : Rect {
  QPoint Pel(int cx, int cy) const { return {x + cx, y + height - 1 - cy}; }
  QRgb Pixel(const QImage& shot, int cx, int cy) const;
  // How many pels of the client rectangle [x0, x1) by [y0, y1) have colour c.
  int Count(const QImage& shot, QRgb c, int x0, int y0, int x1, int y1) const;
  // The client's pels as an image, to compare two pictures whole. The corner where both
  // scales lie is left out: which of the two paints its marks there last varies.
  QImage Picture(const QImage& shot) const;
  // Both axes at their first places, between the labels that cross them: the scales are
  // shown, not taken away for a paint.
  bool ScalesShown(const QImage& shot) const;
};

// The client inside window, found from the scales at their first places: the X axis runs
// the client's whole width 10 pels above its bottom, the Y axis its whole height 10 pels
// right of its left edge. Nothing while they are not both drawn.
std::optional<Client> FindClient(const QImage& shot, const Rect& window);

class RunningCopy {
 public:
  // Starts the program in directory and waits for its first view with both scales; the
  // window then has the keyboard.
  // args are the program's own arguments; configHome its XDG_CONFIG_HOME (see Program:
  // empty for a fresh one of its own).
  ::testing::AssertionResult Start(const XDisplay& display, const std::string& directory,
                                   const std::vector<std::string>& args = {},
                                   const std::string& configHome = {});
  // The frame's place on the screen now.
  Rect Geometry() const;
  // Moves the frame's upper-left corner to (x, y) on the screen and finds the client there.
  ::testing::AssertionResult MoveTo(int x, int y);
  // A menu command by its mnemonics (XDisplay::ChooseMenuItem).
  ::testing::AssertionResult Menu(const std::string& pullDown, const std::string& item) const;
  // The file dialog of this copy answered with name (XDisplay::ChooseFile).
  ::testing::AssertionResult ChooseFile(const std::string& title, const std::string& name) const;
  // The client's picture once it has settled with the Headings legend drawn: the scales
  // shown, the legend's outline in the upper right corner, and the same picture in two
  // screenshots in a row. Null when it does not settle in time.
  QImage SettledWithLegend() const;

  std::optional<Program> program;
  unsigned long window = 0;
  Rect frame;
  Client client;
  QImage firstView;

 private:
  const XDisplay* display_ = nullptr;
};

}  // namespace e2e
