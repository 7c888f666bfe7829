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

// Returns true when `name`, joined to a folder, names one entry of that
// folder: it is not empty, not "." or "..", and no "\", "/" or ":" starts a
// character of it (under `codePage`). A listed name that fails this would
// lead a joined path elsewhere, and is no name the program may use.
bool IsSingleName(const std::string& name, const CodePage& codePage);

// Returns true when the Windows ANSI calls take `name` for a device rather
// than a file: its part before the first "." or ":", trailing spaces
// dropped, is CON, PRN, AUX, NUL, COM1 to COM9 or LPT1 to LPT9 in any letter
// case ("con.js", "Aux .htm", "com1.x.js").
bool IsDeviceName(const std::string& name);

// Returns the folder that the listing of folder + "\*.*" reads: `folder`
// itself, or folder + "\" when it is empty or ends in ":" (the join then
// makes the root of the current or of that drive).
std::string ListedFolderOf(const std::string& folder);

}  // namespace platform
