/*
 * Finds where the program's plot lies in a screenshot and lets the tests read it in the client's
 * own pels. Start runs the program, waits for its window and keeps display, window, frame and
 * client, which the other RunningCopy methods rely on, so it has to succeed first. FindClient
 * works the client's place out from the two white axes, and Client's methods then turn client pels
 * into screen pels through Pel. MoveTo measures frame and client again, since the old place no
 * longer fits.
 */
#include "tests/e2e/running_copy.h"

#include <sstream>

namespace e2e {

QRgb At(const QImage& image, int x, int y) {
  // The mask drops the alpha byte. The value for a pel outside the image has its top byte set, so
  // it equals no masked colour and Count passes over it.
  return image.valid(x, y) ? image.pixel(x, y) & 0xFFFFFF : 0xDEADBEEF;
}

int PelOf(double value, float min, float max, int size) {
  // The factor is rounded to float before it is used, and the product is cut off, not rounded. For
  // 50 in 0 to 100 over 400 pels: 400 / 100 = 4, 50 * 4 = pel 200. max itself gives size, one past
  // the last pel; min must differ from max.
  const auto factor = static_cast<float>(size / (double{max} - double{min}));
  return static_cast<int>((double{static_cast<float>(value)} - double{min}) * double{factor});
}

QRgb Client::Pixel(const QImage& shot, int cx, int cy) const {
  const QPoint p = Pel(cx, cy);
  return At(shot, p.x(), p.y());
}

int Client::Count(const QImage& shot, QRgb c, int x0, int y0, int x1, int y1) const {
  int n = 0;
  for (int cy = y0; cy < y1; ++cy)
    for (int cx = x0; cx < x1; ++cx) n += Pixel(shot, cx, cy) == c;
  return n;
}

QImage Client::Picture(const QImage& shot) const {
  QImage picture = shot.copy(x, y, width, height);
  // Blacking out the corner keeps whatever is drawn there from making two pictures unequal.
  for (int cy = 0; cy < 20; ++cy)
    for (int cx = 0; cx < 20; ++cx) picture.setPixel(cx, height - 1 - cy, kBlack);
  return picture;
}

bool Client::ScalesShown(const QImage& shot) const {
  // Every pel looked at has to be white, so a half-drawn axis fails. The first 20 pels of both
  // axes and the last 20 of the Y axis are left out.
  return Count(shot, kWhite, 20, 10, width, 11) == width - 20 &&
         Count(shot, kWhite, 10, 20, 11, height - 20) == height - 40;
}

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
  // The farthest white pel counts, so gaps where labels cross an axis do no harm.
  int right = column, top = row;
  for (int x = column; x < window.x + window.width; ++x)
    if (At(shot, x, row) == kWhite) right = x;
  for (int y = row; y >= window.y; --y)
    if (At(shot, column, y) == kWhite) top = y;
  Client c;
  // Each axis lies 10 pels inside the client. With column 110, right 499, row 409 and top 20, the
  // client is at 100,20 and 400 by 400.
  c.x = column - 10;
  c.y = top;
  c.width = right + 1 - c.x;
  c.height = row + 10 + 1 - c.y;
  // Turns down stray white that is no pair of axes.
  if (c.width < 100 || c.height < 100 || c.x < window.x) return std::nullopt;
  return c;
}

::testing::AssertionResult RunningCopy::Start(const XDisplay& display, const std::string& directory,
                                              const std::vector<std::string>& args,
                                              const std::string& configHome) {
  display_ = &display;
  program.emplace(display, directory, TRACELY_BINARY, args, configHome);
  if (!program->started()) return ::testing::AssertionFailure() << "the program did not start";
  if (!WaitFor([&] { return (window = display.FindWindow("Tracely", program->pid())) != 0; }))
    return ::testing::AssertionFailure() << "no window titled Tracely";
  if (!display.Focus(window)) return ::testing::AssertionFailure() << "no focus for its window";
  // Both scales drawn over the black client: its place is known from then on.
  std::optional<Client> found;
  firstView = display.WaitForScreen([&](const QImage& shot) {
    // Read again for each shot, as the window may still be moving.
    frame = Geometry();
    return (found = FindClient(shot, frame)).has_value();
  });
  if (!found) {
    return ::testing::AssertionFailure()
           << "no first view with both scales in the window at " << frame.x << "," << frame.y << " "
           << frame.width << "x" << frame.height << ", " << display.KeepScreen("first_view");
  }
  client = *found;
  return ::testing::AssertionSuccess();
}

Rect RunningCopy::Geometry() const {
  std::istringstream shell(
      display_->Xdotool({"getwindowgeometry", "--shell", std::to_string(window)}));
  Rect r;
  for (std::string line; std::getline(shell, line);) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    // Runs before the key is looked at, so each line with "=" needs a number or stoi throws.
    const int value = std::stoi(line.substr(eq + 1));
    const std::string key = line.substr(0, eq);
    if (key == "X") r.x = value;
    if (key == "Y") r.y = value;
    if (key == "WIDTH") r.width = value;
    if (key == "HEIGHT") r.height = value;
  }
  return r;
}

::testing::AssertionResult RunningCopy::MoveTo(int x, int y) {
  display_->Xdotool(
      {"windowmove", "--sync", std::to_string(window), std::to_string(x), std::to_string(y)});
  std::optional<Client> found;
  const QImage shot = display_->WaitForScreen([&](const QImage& s) {
    frame = Geometry();
    // The position is tested first, so a client found at the old place is not taken.
    return frame.x == x && frame.y == y && (found = FindClient(s, frame)).has_value();
  });
  if (shot.isNull()) {
    return ::testing::AssertionFailure() << "no client with both scales at " << x << "," << y
                                         << ", " << display_->KeepScreen("moved");
  }
  client = *found;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult RunningCopy::Menu(const std::string& pullDown,
                                             const std::string& item) const {
  return display_->ChooseMenuItem(window, program->pid(), pullDown, item);
}

::testing::AssertionResult RunningCopy::ChooseFile(const std::string& title,
                                                   const std::string& name) const {
  return display_->ChooseFile(program->pid(), title, name);
}

QImage RunningCopy::SettledWithLegend() const {
  QImage last;
  const QImage shot = display_->WaitForScreen([&](const QImage& s) {
    if (!client.ScalesShown(s) ||
        client.Pixel(s, client.width - 7, client.height - 7) != kPaleGray) {
      // Forgetting the last picture means two good shots in a row must match: A, B, B settles at
      // the third.
      last = QImage();
      return false;
    }
    const QImage now = client.Picture(s);
    const bool settled = !last.isNull() && now == last;
    last = now;
    return settled;
  });
  return shot.isNull() ? QImage() : client.Picture(shot);
}

}  // namespace e2e
