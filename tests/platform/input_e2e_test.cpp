// Input as the X server delivers it: keys, the wheel, the mouse's modifiers and the pointer
// leaving, typed and moved with xdotool into a window of the layer (input_peer), which
// writes the messages it gets to a file.
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/desktop.h"
#include "tests/files/save_dir.h"

namespace {

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

class InputUnderX : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(display.ok());
    peer.emplace(display, dir.path.string(), TRACELY_INPUT_PEER);
    ASSERT_TRUE(peer->started());
    ASSERT_TRUE(e2e::WaitFor([&] { return (window = display.FindWindow("Input Peer")) != 0; }));
    std::istringstream shell(
        display.Xdotool({"getwindowgeometry", "--shell", std::to_string(window)}));
    for (std::string line; std::getline(shell, line);) {
      const std::string value = line.substr(line.find('=') + 1);
      if (line.rfind("X=", 0) == 0) at.x = std::stoi(value);
      if (line.rfind("Y=", 0) == 0) at.y = std::stoi(value);
      if (line.rfind("WIDTH=", 0) == 0) at.width = std::stoi(value);
      if (line.rfind("HEIGHT=", 0) == 0) at.height = std::stoi(value);
    }
    ASSERT_EQ(at.width, 400);
    ASSERT_TRUE(display.Focus(window));
  }
  // The lines the peer has written, once there are count of them.
  std::vector<std::string> Lines(std::size_t count) {
    std::vector<std::string> lines;
    e2e::WaitFor([&] {
      std::istringstream log(SaveDir::Read(dir / "input.log"));
      lines.clear();
      for (std::string line; std::getline(log, line);) lines.push_back(line);
      return lines.size() >= count;
    });
    return lines;
  }
  // A screen pel's place in the client, as the messages give it ("x y", y upwards).
  std::string InClient(int x, int y) const {
    return std::to_string(x - at.x) + " " + std::to_string(at.height - 1 - (y - at.y));
  }

  e2e::XDisplay display;
  SaveDir dir;
  std::optional<e2e::Program> peer;
  unsigned long window = 0;
  Geometry at;
};

TEST_F(InputUnderX, KeysComeWithTheirVirtualKeyOrCharacterAndModifiers) {
  // Flags, virtual key and character, in hexadecimal; '+' needs Shift on the US layout.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Left", "char 2 15 0"},      {"ctrl+Right", "char 12 17 0"},
      {"ctrl+End", "char 12 13 0"}, {"Prior", "char 2 11 0"},
      {"BackSpace", "char 2 5 0"},  {"Escape", "char 2 f 0"},
      {"F5", "char 2 24 0"},        {"f", "char 1 0 66"},
      {"plus", "char 9 0 2b"},      {"equal", "char 1 0 3d"},
      {"KP_Add", "char 1 0 2b"},    {"KP_Subtract", "char 1 0 2d"},
      {"ctrl+c", "char 11 0 63"},   {"ctrl+shift+c", "char 19 0 43"},
      {"alt+Home", "char 22 14 0"},
  };
  std::vector<std::string> keys;
  for (const auto& [key, line] : cases) keys.push_back(key);
  display.PressKeys(keys);
  const std::vector<std::string> lines = Lines(cases.size());
  ASSERT_EQ(lines.size(), cases.size()) << display.KeepScreen("keys");
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(lines[i], cases[i].second) << cases[i].first;
}

TEST_F(InputUnderX, WheelNotchesAndButtonsCarryTheModifiersHeld) {
  const int cx = at.x + 200, cy = at.y + 150;
  display.Wheel(cx, cy, 2, "ctrl");
  display.Wheel(cx, cy, -1);
  display.Wheel(cx, cy, 1, "shift");
  display.Wheel(cx, cy, -1, "alt");
  display.Drag(at.x + 50, at.y + 60, at.x + 150, at.y + 90, 3, "shift");
  const std::string here = InClient(cx, cy);
  const std::vector<std::string> want = {"wheel " + here + " 1 10",
                                         "wheel " + here + " 1 10",
                                         "wheel " + here + " -1 0",
                                         "wheel " + here + " 1 8",
                                         "wheel " + here + " -1 20",
                                         "down " + InClient(at.x + 50, at.y + 60) + " 8",
                                         "up " + InClient(at.x + 150, at.y + 90) + " 8"};
  EXPECT_EQ(Lines(want.size()), want) << display.KeepScreen("wheel");
}

TEST_F(InputUnderX, ThePointerLeavingTheWindowIsToldOnce) {
  display.MovePointer(at.x + 200, at.y + 150);
  display.Wheel(at.x + 201, at.y + 150, 1);  // now the pointer is known to be over the client
  ASSERT_TRUE(display.MovePointerOff(window));
  display.MovePointer(at.x + at.width + 40, at.y + 10);  // further off: nothing more
  display.PressKeys({"f"});                              // all before this has come
  const std::vector<std::string> lines = Lines(3);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "leave");
  EXPECT_EQ(lines[2], "char 1 0 66");
}

}  // namespace
