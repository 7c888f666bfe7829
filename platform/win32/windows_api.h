// The one way this program includes <windows.h>. The Windows version it
// targets (_WIN32_WINNT, WINVER) is set once, by the build (CMakeLists.txt).
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace platform {

// ERROR_STOPPED_ON_SYMLINK, which the headers lack: the code that the file
// services give for a name refused because it is a reparse point.
inline constexpr DWORD kErrorStoppedOnLink = 681;

}  // namespace platform
