// The POSIX backend's view of the program's Windows-style paths.
#pragma once

#include <string>

namespace platform::posix {

// Turns each "\" that starts a character (under the ANSI code page) into "/".
std::string NativePath(const std::string& path);

}  // namespace platform::posix
