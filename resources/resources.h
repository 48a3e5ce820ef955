// The program's resources: menu, accelerators, icon, dialog templates, string table and
// help tables, as data that start-up hands to the window-system layer.
#pragma once

#include <string>

#include "platform/resource_types.h"

const pm::Resources& ProgramResources();

// The frame icon as XPM text (also installed as the desktop entry's icon).
std::string IconXpm();
