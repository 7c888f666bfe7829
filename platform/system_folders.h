// The system's own folders.
#pragma once

#include <string>

namespace platform {

// Returns the folder for 32-bit programs of a 64-bit Windows, as the system
// names it ("C:\Program Files (x86)" in English and Japanese alike), or ""
// where there is none: on a 32-bit Windows, where the system's call fails
// for it, and on POSIX.
std::wstring ProgramFilesX86Folder();

}  // namespace platform
