// Linked into the tests' builds of the program in place of
// platform/win32/system_lookup_win32.cpp: every run-time lookup of a call
// newer than XP SP2 misses, so that the program takes XP's paths (no
// shutdown reason, the 32-bit tick count with its wraps counted) on
// whatever Windows or Wine runs it. Wine set to report XP still exports
// the newer calls. Never part of the shipped program.
#include "platform/win32/windows_api.h"

namespace platform {

FARPROC LookUpSystemFunction(const wchar_t*, const char*) { return nullptr; }

}  // namespace platform
