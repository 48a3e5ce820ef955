// The user's choices kept from one run to the next in the settings file of the user's
// configuration folder (platform/settings.h): where the file dialog opens and with which
// pattern, the frame's place and size, the Binary Format dialog's check boxes, Grid, Auto
// fit Y and Follow. They are read before start-up, put in force by it, and written once
// the main loop has ended while the frame still exists. A choice missing from the file,
// or one it holds in a form that is not the program's, stays as a first run has it.
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "dialogs/binary_dialog.h"
#include "platform/types.h"

namespace pm {
class Settings;
}

// A frame's place on the screen (lower-left corner, y upwards) and size, in pels.
struct FramePlace {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const FramePlace&, const FramePlace&) = default;
};

// Frames larger than this are not a place that was ever kept.
inline constexpr std::int32_t kMaxKeptFrameSize = 16384;

// What a settings file holds; nothing where it holds nothing usable.
struct KeptSettings {
  std::optional<std::string> folder;   // the file dialog's directory, ending with "/"
  std::optional<std::string> pattern;  // "*", or "*" and an extension of up to 6 characters
  std::optional<FramePlace> frame;
  std::optional<BinaryFormat> binary;
  std::optional<bool> grid;
  std::optional<bool> autoFitY;
  std::optional<bool> follow;
};

// The choices in settings, each checked on its own: a folder must be an absolute path of
// an existing directory, a pattern of the file dialog's own form, a frame's size from 1 to
// kMaxKeptFrameSize with all four numbers given; the Binary Format boxes keep "Append to
// Existing" off while "Increment Col 1" is on.
KeptSettings KeptSettingsFrom(const pm::Settings& settings);
// Writes kept into settings: each choice that kept has, the others left as they are.
void WriteKeptSettings(const KeptSettings& kept, pm::Settings& settings);

// The choices of the user's settings file (pm::SettingsFilePath), none for a first run.
KeptSettings ReadKeptSettings();

// Puts kept in force (start-up, before the threads start): the file dialog's folder and
// pattern, the Binary Format choices, Grid, Auto fit Y and Follow; the frame's place is
// taken by FramePlaceAtStart. What kept does not have stays as it is.
void ApplyKeptSettings(const KeptSettings& kept);

// Where UM_READY puts the frame: the place kept when it still lies on a screen, otherwise
// the screen's lower-left corner at the first run's 400 by 400 pels.
FramePlace FramePlaceAtStart();

// The choices in force now, the frame's place as it is shown (the one kept at start while
// the frame has not been shown).
KeptSettings CurrentKeptSettings();
// Writes them into the user's settings file, keeping the other values it holds. false
// when the file could not be written (nothing is shown: the run itself is not harmed).
bool SaveKeptSettings();

// Files > Follow, kept as the other choices are: the setting that the command keeps in
// force, off at first.
bool FollowSetting();
void SetFollowSetting(bool on);

// A first run's state: no place kept, Follow off (tests).
void ResetKeptSettings();
