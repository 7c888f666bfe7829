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

// Returns true when the Windows ANSI calls reach the entry that a listing
// names `name` by that name joined to its folder, so that the program may
// use it: it is a single name (IsSingleName), no device (IsDeviceName), it
// holds no character that Windows refuses in names (" * < > ? | or a
// control character, at the start of a character under `codePage`), and
// it ends in neither "." nor " ", which the calls strip (so that "u.dir."
// would name "u.dir", another entry or none). The one rule for which
// listed names the walk may use (FolderEntry::spelled), on either backend.
bool IsReachableName(const std::string& name, const CodePage& codePage);

// Returns `name` as Windows compares names, letter case ignored: each
// ASCII letter upper-cased and, under code page 932, each double-byte
// letter that has a case (the full-width Latin, Greek and Cyrillic letters
// and the Roman numerals, whose small forms stand at EE EF-F8 and FA 40-49)
// put in its capital's form (the Roman numerals in 87 54-5D, where Windows
// spells them); every other byte, the second byte of any other double-byte
// character included, as it is. Two names of one folder are the same entry
// for Windows when their folded forms are equal. Other code pages fold
// ASCII letters only.
std::string FoldedName(const std::string& name, const CodePage& codePage);

// Returns the folder that the listing of folder + "\*.*" reads: `folder`
// itself, or folder + "\" when it is empty or ends in ":" (the join then
// makes the root of the current or of that drive).
std::string ListedFolderOf(const std::string& folder);

}  // namespace platform
