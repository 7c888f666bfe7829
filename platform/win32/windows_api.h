// The one way this program includes <windows.h>. The Windows version it
// targets (_WIN32_WINNT, WINVER: XP SP2) is set once, by the build
// (CMakeLists.txt), so that a newer call does not compile; it is reached
// through SystemFunction instead.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace platform {

// Returns the function `name` of the system module `module` (loaded
// already), or nullptr where this Windows has none. Defined alone in
// platform/win32/system_lookup_win32.cpp, so that the tests' build of the
// program can link one that always misses in its place (XP's paths, on
// any Windows).
FARPROC LookUpSystemFunction(const wchar_t* module, const char* name);

// Returns the function `name` of the system module `module` (one that the
// program has loaded already, such as L"user32.dll") as a `Function`, or
// nullptr where this Windows has none. For a call newer than the targeted
// Windows only: look it up once (into a static), beside the older
// behaviour used where it is missing. A call that XP has is imported.
template <typename Function>
Function SystemFunction(const wchar_t* module, const char* name) {
  // Through void (*)(), the one function type that converts to any other
  // without a warning.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(LookUpSystemFunction(module, name)));
}

// ERROR_STOPPED_ON_SYMLINK, which the headers lack: the code that the file
// services give for a name refused because it is a reparse point.
inline constexpr DWORD kErrorStoppedOnLink = 681;

}  // namespace platform
