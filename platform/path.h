// Path rules shared by the engine, the install-folder code and the window.
// Paths are ANSI bytes; "\" and ":" count as separators only where they
// start a character of the code page.
#pragma once

#include <string>

#include "platform/code_page.h"

namespace platform {

// Returns folder + "\" + name: a plain join, nothing added or removed.
std::string JoinPath(const std::string& folder, const std::string& name);

// Returns the folder part of `path`: the path up to and including its last
// "\" or ":", with a final "\" dropped unless the character before it is "\"
// or ":" too. "C:\NBR\default.htm" gives "C:\NBR", "C:\default.htm" gives
// "C:\", "C:default.htm" gives "C:", a path with neither gives "".
std::string InstallFolderOf(const std::string& path, const CodePage& codePage);

}  // namespace platform
