// What the three dialogs share: running a loaded dialog, its items by id, and the number
// conversions of their fields, which read and write as the C library's "%f", "%d" and
// "%9.3f" do in the C locale, whatever the process locale is (Qt sets it from the
// environment, which would make them read and write decimal commas).
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

// Shows the dialog and serves the main thread's messages until a push button, Enter or
// Escape ends it; its items keep what the user left in them.
void RunDialog(pm::Hwnd dialog);

// The item's text, at most 80 characters.
std::string ItemText(pm::Hwnd dialog, std::uint16_t id);
// A check box's state, 0 or 1, and setting it.
std::uint16_t CheckState(pm::Hwnd dialog, std::uint16_t id);
void SetCheckState(pm::Hwnd dialog, std::uint16_t id, std::uint16_t state);

// "%9.3f": three decimals, right-aligned in at least nine characters.
std::string FormatField(float value);
// "%9.3f" where that text reads back as the same double, otherwise the shortest text
// that does, right-aligned in nine characters as well.
std::string FormatExactField(double value);
// "%f", "%lf" and "%d" as sscanf converts them: leading blanks, then the longest number at the
// start; false, with value unchanged, when the text does not begin with one. An integer
// beyond 32 bits gives the nearest 32-bit value.
bool ScanFloat(const std::string& text, float& value);
bool ScanDouble(const std::string& text, double& value);
bool ScanInt(const std::string& text, std::int32_t& value);
