// The run-time lookup of a newer system call, alone in its file: the
// tests' build of the program links tests/support/xp_lookups_win32.cpp in
// its place, whose every lookup misses.
#include "platform/win32/windows_api.h"

namespace platform {

FARPROC LookUpSystemFunction(const wchar_t* module, const char* name) {
  HMODULE loaded = GetModuleHandleW(module);
  return loaded != nullptr ? GetProcAddress(loaded, name) : nullptr;
}

}  // namespace platform
