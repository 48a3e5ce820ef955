/*
 * Carries the user's choices from one run to the next through a settings file. Reading checks the
 * values and leaves one that is absent or unfit as an empty optional; applying hands the rest to
 * the modules that own them, and saving asks those modules for their present values. The frame's
 * place is the exception: it waits in Kept, filled by ApplyKeptSettings, until FramePlaceAtStart
 * wants it, so the two must run in that order.
 */
#include "shell/kept_settings.h"

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "app/app_state.h"
#include "display/grid.h"
#include "files/file_select.h"
#include "files/file_thread.h"
#include "platform/screens.h"
#include "platform/settings.h"
#include "platform/windows.h"
#include "shell/main_window.h"
#include "shell/navigation.h"

namespace {

constexpr std::string_view kProgram = "tracely";

constexpr std::string_view kFolderKey = "files/folder";
constexpr std::string_view kPatternKey = "files/pattern";
constexpr std::string_view kFollowKey = "files/follow";
constexpr std::string_view kFrameXKey = "window/x";
constexpr std::string_view kFrameYKey = "window/y";
constexpr std::string_view kFrameWidthKey = "window/width";
constexpr std::string_view kFrameHeightKey = "window/height";
constexpr std::string_view kGridKey = "view/grid";
constexpr std::string_view kAutoFitYKey = "view/autoFitY";

// Pairs a key with a pointer to the member it fills, so that one table drives both reading and
// writing and the two cannot drift apart.
struct BinaryBox {
  std::string_view key;
  std::uint16_t BinaryFormat::*state;
};

constexpr BinaryBox kBinaryBoxes[] = {
    {"binary/incrementCol1", &BinaryFormat::incrementCol1},
    {"binary/appendToExisting", &BinaryFormat::appendToExisting},
    {"binary/float", &BinaryFormat::formatFloat},
    {"binary/double", &BinaryFormat::formatDouble},
    {"binary/unsignedByte", &BinaryFormat::formatUnsignedByte},
    {"binary/integer", &BinaryFormat::formatInteger},
};

// The longest pattern the file dialog remembers: "*", the dot and five more.
constexpr std::size_t kMaxPattern = 7;

struct KeptState {
  std::optional<FramePlace> frame;  // as read at start-up
};

KeptState Kept;

std::optional<std::string> FolderFrom(const pm::Settings& settings) {
  std::optional<std::string> folder = settings.String(kFolderKey);
  // Only an absolute folder with its closing slash passes: "/data/" does, "/data" and "data/" do
  // not.
  if (!folder || folder->empty() || folder->front() != '/' || folder->back() != '/')
    return std::nullopt;
  std::error_code error;
  // The overload with an error code does not throw; a folder that is gone or cannot be examined is
  // simply not restored.
  if (!std::filesystem::is_directory(*folder, error)) return std::nullopt;
  return folder;
}

std::optional<std::string> PatternFrom(const pm::Settings& settings) {
  std::optional<std::string> pattern = settings.String(kPatternKey);
  if (!pattern || pattern->empty() || pattern->size() > kMaxPattern || pattern->front() != '*')
    return std::nullopt;
  // "*" alone and "*.dat" pass, "*dat" does not.
  if (pattern->size() > 1 && (*pattern)[1] != '.') return std::nullopt;
  // The length is given because the text holds a zero character, at which a plain literal would
  // end; thus both the slash and the zero are searched for.
  if (pattern->find_first_of(std::string_view("/\0", 2)) != std::string::npos) return std::nullopt;
  return pattern;
}

std::optional<FramePlace> FrameFrom(const pm::Settings& settings) {
  const auto x = settings.Int(kFrameXKey), y = settings.Int(kFrameYKey);
  const auto width = settings.Int(kFrameWidthKey), height = settings.Int(kFrameHeightKey);
  // The place counts only as a whole. The size is bounded here, but the position is not:
  // FramePlaceAtStart tests it against the screens.
  if (!x || !y || !width || !height) return std::nullopt;
  const auto sizeOk = [](std::int32_t v) { return v >= 1 && v <= kMaxKeptFrameSize; };
  if (!sizeOk(*width) || !sizeOk(*height)) return std::nullopt;
  return FramePlace{*x, *y, *width, *height};
}

// All six boxes, or none: a record pieced together from two runs is no choice of the user.
std::optional<BinaryFormat> BinaryFrom(const pm::Settings& settings) {
  BinaryFormat format;
  for (const BinaryBox& box : kBinaryBoxes) {
    const std::optional<bool> checked = settings.Bool(box.key);
    if (!checked) return std::nullopt;
    format.*box.state = *checked ? 1 : 0;
  }
  // The two boxes exclude each other, so a file that has both set keeps the increment.
  if (format.incrementCol1) format.appendToExisting = 0;
  return format;
}

}  // namespace

KeptSettings KeptSettingsFrom(const pm::Settings& settings) {
  KeptSettings kept;
  kept.folder = FolderFrom(settings);
  kept.pattern = PatternFrom(settings);
  kept.frame = FrameFrom(settings);
  kept.binary = BinaryFrom(settings);
  kept.grid = settings.Bool(kGridKey);
  kept.autoFitY = settings.Bool(kAutoFitYKey);
  kept.follow = settings.Bool(kFollowKey);
  return kept;
}

// An empty optional writes nothing, so whatever the settings already hold under that key stays.
void WriteKeptSettings(const KeptSettings& kept, pm::Settings& settings) {
  if (kept.folder) settings.SetString(kFolderKey, *kept.folder);
  if (kept.pattern) settings.SetString(kPatternKey, *kept.pattern);
  if (kept.frame) {
    settings.SetInt(kFrameXKey, kept.frame->x);
    settings.SetInt(kFrameYKey, kept.frame->y);
    settings.SetInt(kFrameWidthKey, kept.frame->width);
    settings.SetInt(kFrameHeightKey, kept.frame->height);
  }
  if (kept.binary) {
    for (const BinaryBox& box : kBinaryBoxes)
      settings.SetBool(box.key, (*kept.binary).*box.state != 0);
  }
  if (kept.grid) settings.SetBool(kGridKey, *kept.grid);
  if (kept.autoFitY) settings.SetBool(kAutoFitYKey, *kept.autoFitY);
  if (kept.follow) settings.SetBool(kFollowKey, *kept.follow);
}

KeptSettings ReadKeptSettings() {
  return KeptSettingsFrom(pm::Settings::Load(pm::SettingsFilePath(kProgram)));
}

void ApplyKeptSettings(const KeptSettings& kept) {
  // Both go in one call, with an empty text standing for the one that was not kept.
  if (kept.folder || kept.pattern)
    RestoreChoices(kept.folder.value_or(""), kept.pattern.value_or(""));
  if (kept.binary) KeptBinaryFormat() = *kept.binary;
  if (kept.grid) SetGridShown(*kept.grid);
  if (kept.autoFitY) SetAutoFitY(*kept.autoFitY);
  // Sets the reading mode alone; the menu's check mark is set by SetFollowing.
  if (kept.follow) SetFollowReads(*kept.follow);
  Kept.frame = kept.frame;
}

FramePlace FramePlaceAtStart() {
  if (Kept.frame) {
    const FramePlace& f = *Kept.frame;
    // The test takes edges, not sizes: x 100 with width 640 gives a right edge of 740. A frame
    // last used on a screen that is no longer there falls back to the default place.
    if (pm::FrameLiesOnScreen({f.x, f.y, f.x + f.width, f.y + f.height})) return f;
  }
  return {0, 0, kFrameWidth, kFrameHeight};
}

KeptSettings CurrentKeptSettings() {
  KeptSettings now;
  if (!RememberedDirectory().empty()) now.folder = RememberedDirectory();
  now.pattern = RememberedPattern();
  // The place read at start-up stands in when the frame is gone, hidden or without size, so that
  // such a state does not wipe out the last good place.
  now.frame = Kept.frame;
  pm::WindowPos pos;
  if (App.hwndFrame && pm::QueryWindowPos(App.hwndFrame, &pos) && pos.visible && pos.cx > 0 &&
      pos.cy > 0)
    now.frame = FramePlace{pos.x, pos.y, pos.cx, pos.cy};
  now.binary = KeptBinaryFormat();
  now.grid = GridShown();
  now.autoFitY = AutoFitY();
  now.follow = FollowReads();
  return now;
}

bool SaveKeptSettings() {
  const std::string path = pm::SettingsFilePath(kProgram);
  if (path.empty()) return false;
  // Loads the file before writing into it, so that entries this program run has no value for are
  // carried over and not lost.
  pm::Settings settings = pm::Settings::Load(path);
  WriteKeptSettings(CurrentKeptSettings(), settings);
  return settings.Save(path);
}

bool FollowSetting() {
  return FollowReads();
}

void SetFollowSetting(bool on) {
  SetFollowReads(on);
}

void ResetKeptSettings() {
  // Forgets the frame's place and turns following off; the grid, auto fit, folder, pattern and
  // binary choices are left as they are.
  Kept = KeptState{};
  SetFollowReads(false);
}
