// Where the course is looked for when no folder is chosen.
#pragma once

#include <string>

namespace ui {

// Returns install::DefaultInstallFolder for this system's folder for 32-bit
// programs of a 64-bit Windows (none on a 32-bit one), in ANSI bytes.
std::string DefaultInstallFolder();

}  // namespace ui
