// Keys in a frame: accelerators and menu mnemonics take theirs, every other key with a
// virtual key or a printable character reaches the client as WM_CHAR.
#include "fixture.h"
#include "platform/params.h"
#include "platform/probe.h"
#include "platform/resources.h"
#include "platform/simulate.h"
#include "recorder.h"
#include "test_resources.h"

namespace {

using namespace pmtest;
namespace sim = pm::simulate;

constexpr std::uint32_t kAllControls = 0xC8BF;

class KeysTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    RegisterTestResources();
    ASSERT_TRUE(pm::RegisterClass(hab, "Keyed", &RecordingWindowProc, 0, 0));
    frame = pm::CreateStdWindow(pm::HWND_DESKTOP, 0, kAllControls, "Keyed", "Keys", 0,
                                kFrameResources, &client);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(pm::SetWindowPos(frame, {}, 0, 0, 400, 300,
                                 pm::SWP_SIZE | pm::SWP_MOVE | pm::SWP_SHOW | pm::SWP_ACTIVATE));
    gRecorded.clear();
  }
  void TearDown() override {
    pm::DestroyWindow(frame);
    LayerTest::TearDown();
  }
  // The WM_CHARs that the client got, once count of them came.
  std::vector<Seen> AwaitChars(std::size_t count) {
    EXPECT_TRUE(ServeUntil([&] { return Recorded({pm::WM_CHAR}).size() >= count; }, hab));
    return Recorded({pm::WM_CHAR});
  }
  pm::Hwnd frame, client;
};

TEST_F(KeysTest, KeysReachTheClientWithTheirVirtualKeyOrCharacterAndModifiers) {
  using pm::KC_ALT, pm::KC_CHAR, pm::KC_CTRL, pm::KC_SHIFT, pm::KC_VIRTUALKEY;
  struct Case {
    const char* name;
    std::function<bool()> press;
    std::uint16_t flags;  // without KC_SCANCODE, which the offscreen platform never sets
    std::uint16_t virtualKey;
    std::uint16_t character;
  };
  const pm::Hwnd f = frame;
  auto key = [f](sim::Key k, sim::Modifiers held = sim::kNoModifiers) {
    return [=] { return sim::PressKeyInFrame(f, k, held); };
  };
  auto type = [f](char c, sim::Modifiers held = sim::kNoModifiers) {
    return [=] { return sim::TypeCharInFrame(f, c, held); };
  };
  const Case cases[] = {
      {"Left", key(sim::Key::Left), KC_VIRTUALKEY, pm::VK_LEFT, 0},
      {"Right", key(sim::Key::Right), KC_VIRTUALKEY, pm::VK_RIGHT, 0},
      {"Up", key(sim::Key::Up), KC_VIRTUALKEY, pm::VK_UP, 0},
      {"Down", key(sim::Key::Down), KC_VIRTUALKEY, pm::VK_DOWN, 0},
      {"Page Up", key(sim::Key::PageUp), KC_VIRTUALKEY, pm::VK_PAGEUP, 0},
      {"Page Down", key(sim::Key::PageDown), KC_VIRTUALKEY, pm::VK_PAGEDOWN, 0},
      {"Home", key(sim::Key::Home), KC_VIRTUALKEY, pm::VK_HOME, 0},
      {"End", key(sim::Key::End), KC_VIRTUALKEY, pm::VK_END, 0},
      {"Backspace", key(sim::Key::Backspace), KC_VIRTUALKEY, pm::VK_BACKSPACE, 0},
      {"Escape", key(sim::Key::Escape), KC_VIRTUALKEY, pm::VK_ESC, 0},
      {"Ctrl+Left", key(sim::Key::Left, sim::kCtrl), KC_VIRTUALKEY | KC_CTRL, pm::VK_LEFT, 0},
      {"Ctrl+End", key(sim::Key::End, sim::kCtrl), KC_VIRTUALKEY | KC_CTRL, pm::VK_END, 0},
      {"Shift+Alt+Home", key(sim::Key::Home, sim::kShift | sim::kAlt),
       KC_VIRTUALKEY | KC_SHIFT | KC_ALT, pm::VK_HOME, 0},
      {"f", type('f'), KC_CHAR, 0, 'f'},
      {"+", type('+'), KC_CHAR, 0, '+'},
      {"=", type('='), KC_CHAR, 0, '='},
      {"-", type('-'), KC_CHAR, 0, '-'},
      {"keypad +", key(sim::Key::KeypadPlus), KC_CHAR, 0, '+'},
      {"keypad -", key(sim::Key::KeypadMinus), KC_CHAR, 0, '-'},
      {"Shift+c", type('c', sim::kShift), KC_CHAR | KC_SHIFT, 0, 'C'},
      // Ctrl turns a letter's text into a control character: the letter is given instead.
      {"Ctrl+c", type('c', sim::kCtrl), KC_CHAR | KC_CTRL, 0, 'c'},
      {"Ctrl+Shift+C", type('c', sim::kCtrl | sim::kShift), KC_CHAR | KC_CTRL | KC_SHIFT, 0, 'C'},
  };
  std::size_t seen = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.press());
    const auto chars = AwaitChars(++seen);
    ASSERT_EQ(chars.size(), seen);
    const Seen& got = chars.back();
    EXPECT_EQ(got.hwnd, client);
    const pm::KeyStroke stroke = pm::KeyStrokeOf(got.mp1, got.mp2);
    EXPECT_EQ(stroke.flags & ~pm::KC_SCANCODE, c.flags);
    EXPECT_EQ(stroke.virtualKey, c.virtualKey);
    EXPECT_EQ(stroke.character, c.character);
    EXPECT_EQ(stroke.repeat, 1);
    EXPECT_FALSE(stroke.Has(pm::KC_KEYUP));
  }
}

// Accelerators and the menu bar's mnemonics take their keys; keys that stand for nothing
// here (Tab, Alt alone) give nothing; the next key still comes through.
TEST_F(KeysTest, AcceleratorsMnemonicsAndKeysOfNoMeaningGiveNoCharacter) {
  ASSERT_TRUE(sim::PressKeyInFrame(frame, sim::Key::F1));
  ASSERT_TRUE(sim::PressKeyInFrame(frame, sim::Key::F3));
  ASSERT_TRUE(sim::PressKeyInFrame(frame, sim::Key::Tab));
  ASSERT_TRUE(sim::TypeCharInFrame(frame, 's', sim::kAlt));  // "~Services"
  ASSERT_TRUE(ServeUntil([&] { return pm::probe::QueryMenuItem(frame, kServices)->open; }, hab));
  ASSERT_TRUE(sim::PressKeyInPullDown(sim::Key::Down));  // the pull-down's, not the client's
  ASSERT_TRUE(sim::PressKeyInPullDown(sim::Key::Escape));
  // The menu bar keeps the keyboard until a second Escape lets go of it.
  ASSERT_TRUE(sim::PressKeyInFrame(frame, sim::Key::Escape));
  ASSERT_TRUE(ServeUntil([&] { return !pm::probe::QueryMenuItem(frame, kServices)->open; }, hab));
  ASSERT_TRUE(sim::TypeCharInFrame(frame, 'x'));
  const auto chars = AwaitChars(1);
  ASSERT_EQ(chars.size(), 1u);
  EXPECT_EQ(pm::KeyStrokeOf(chars[0].mp1, chars[0].mp2).character, 'x');
  const auto commands = Recorded({pm::WM_COMMAND});
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(pm::CommandOf(commands[0].mp1), kInstructions);
  EXPECT_EQ(pm::CommandOf(commands[1].mp1), kQuit);
  EXPECT_EQ(Recorded({pm::WM_INITMENU}).size(), 1u);
}

TEST_F(KeysTest, TheReadersTakeOnlyWhatTheFlagsVouchFor) {
  // A virtual key whose mp2 also holds a stray low half reads as no character, and the
  // repeat count and scan code come from their own bytes.
  const pm::MParam mp1 = pm::MpFromKeyFlags(pm::KC_VIRTUALKEY | pm::KC_SCANCODE, 3, 0x4B);
  const pm::KeyStroke stroke = pm::KeyStrokeOf(mp1, pm::MpFromKey('q', pm::VK_LEFT));
  EXPECT_EQ(stroke.virtualKey, pm::VK_LEFT);
  EXPECT_EQ(stroke.character, 0);
  EXPECT_EQ(stroke.repeat, 3);
  EXPECT_EQ(pm::ScanCodeOf(mp1), 0x4B);
  EXPECT_TRUE(stroke.Modifiers(0));
  EXPECT_FALSE(
      pm::KeyStrokeOf(pm::MpFromKeyFlags(pm::KC_CHAR | pm::KC_CTRL, 1, 0), 'c').Modifiers(0));
  // The wheel's notches are signed.
  EXPECT_EQ(pm::WheelNotchesOf(pm::MpFromWheel(-3, pm::KC_CTRL)), -3);
  EXPECT_EQ(pm::WheelFlagsOf(pm::MpFromWheel(-3, pm::KC_CTRL)), pm::KC_CTRL);
}

}  // namespace
