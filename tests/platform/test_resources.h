// A small resource set of the layer's tests: a frame's menu, accelerators and icon, a dialog
// template, strings and help tables, registered by RegisterTestResources.
#pragma once

#include <cstdint>

namespace pmtest {

// The frame resources (menu, accelerators, icon) and the help table's window.
inline constexpr std::uint16_t kFrameResources = 10;

// Menu ids.
inline constexpr std::uint16_t kFiles = 100, kOpen = 101, kQuit = 102;
inline constexpr std::uint16_t kServices = 110, kCut = 111, kCopy = 112, kPaste = 113;
inline constexpr std::uint16_t kHelpMenu = 120, kInstructions = 121, kProductInfo = 122;
inline constexpr std::uint16_t kRePaint = 130;  // an action-bar item with an empty pull-down

// Dialog 200 and its items.
inline constexpr std::uint32_t kDialog = 200;
inline constexpr std::uint16_t kLabel = 201, kEntry = 202, kCheck = 203, kHelpButton = 204;

// Strings.
inline constexpr std::uint32_t kTitleString = 10, kLongString = 21, kUmlautString = 30;

// Help: table 1000 for the frame, subtable 25000, extended-help panel 300.
inline constexpr std::uint32_t kHelpTable = 1000;
inline constexpr std::uint16_t kExtendedPanel = 300, kServicesPanel = 301, kCutPanel = 302;

void RegisterTestResources();

}  // namespace pmtest
