// Whether an open handle is the entry that its path names, for the Win32
// backend. Private to platform/win32/.
#pragma once

#include <string>

#include "platform/win32/windows_api.h"

namespace platform::win32 {

// Returns false when `handle`, just opened by `path` (an ANSI path whose
// last name was not followed if it was a link), is not the entry that
// `path` names in its folder: the name that the system gives the handle
// is not the name it gives the folder, then "\", then the last name of
// `path` (letter case aside).
//
// Under Wine 8 a Unix symbolic link to a file reads as a plain file
// (attributes 0x20, by name, by handle and in listings) and one to a
// folder as a plain folder by handle (0x10; 0x410 only by name): every
// open follows it, FILE_FLAG_OPEN_REPARSE_POINT or not, and the handle is
// named after the link's target (MoveFileA on the link then moves the
// target). Windows names a handle after the path it was opened by, and a
// folder opened by the same leading path alike, so a plain entry always
// matches there.
//
// Returns true when the system cannot name `handle` (a file system that
// keeps no names), when `path` has no folder part (a drive's root), and
// for a path that is no plain name in a folder.
bool ReachedByItsName(HANDLE handle, const std::string& path);

}  // namespace platform::win32
