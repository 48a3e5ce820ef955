/*
 * Fills a local pm::Resources group by group and hands it over in one pm::RegisterResources call
 * at the end, so the set is complete when it is registered. Shared ids tie the groups together: F1
 * and F3 carry the ids of the Instructions and Quit menu items, and the frame's help entry names
 * 25000, the number under which the subtable is added.
 */
#include "test_resources.h"

#include <vector>

#include "platform/resources.h"

namespace pmtest {

namespace {

// A 4 by 4 icon.
constexpr char kIcon[] = R"(/* XPM */
static char * icon[] = {
"4 4 2 1",
"  c #000000",
". c #00FF00",
" .. ",
"....",
"....",
" .. "};
)";

pm::DialogTemplate TestDialog() {
  using K = pm::ControlKind;
  return {kDialog,
          "Test Dialog",
          299,
          10,
          20,
          150,
          80,
          {{K::StaticText, kLabel, "Number Columns", 5, 60, 60, 8},
           {K::EntryField, kEntry, "1", 70, 60, 40, 8, pm::CTL_AUTOSCROLL | pm::CTL_MARGIN, 5},
           {K::CheckBox, kCheck, "~Append", 5, 40, 60, 10, pm::CTL_TABSTOP},
           {K::PushButton, 1, "~OK", 5, 5, 40, 14, pm::CTL_DEFAULT},
           {K::PushButton, 2, "Cancel", 55, 5, 40, 14},
           {K::PushButton, kHelpButton, "Help", 105, 5, 40, 14}}};
}

}  // namespace

void RegisterTestResources() {
  pm::Resources r;
  r.menus.push_back(
      {kFrameResources,
       {{kFiles, "~Files", {{kOpen, "~Open..."}, {kQuit, "~Quit"}}},
        {kServices,
         "~Services",
         {{kCut, "Cu~t"}, {kCopy, "~Copy"}, pm::MenuItem::Separator(), {kPaste, "~Paste"}}},
        {kHelpMenu,
         "~Help",
         {{kInstructions, "~Instructions"}, {kProductInfo, "~Product Information"}}},
        {kRePaint, "RePaint"}}});
  r.accelTables.push_back({kFrameResources, {{pm::VK_F1, kInstructions}, {pm::VK_F3, kQuit}}});
  r.icons.push_back({kFrameResources, kIcon});
  r.dialogs.push_back(TestDialog());
  r.strings = {{kTitleString, "Tracely Open File"},
               {kLongString, "A title far longer than nineteen characters"},
               {kUmlautString, "Gr\u00fc\u00dfe"}};
  r.helpTables.push_back({kHelpTable, {{kFrameResources, 25000, kExtendedPanel}}});
  r.helpSubtables.push_back({25000, {{kServices, kServicesPanel}, {kCut, kCutPanel}}});
  pm::RegisterResources(r);
}

}  // namespace pmtest
