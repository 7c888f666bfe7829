// The one call newer than XP SP2 that the static runtime makes:
// winpthreads (under libstdc++'s threads) times its waits with
// GetTickCount64, which XP's kernel32 lacks, so the loader would refuse the
// program ("entry point not found"). Its import pointer is defined here, in
// an object of the program itself, so that the linker takes it in place of
// kernel32's: Vista's call where there is one, else XP's 32-bit count
// with its wraps counted. Linked only into the shipped program.
#include "platform/win32/windows_api.h"

namespace {

ULONGLONG WINAPI TickCount64() {
  using Function = ULONGLONG(WINAPI*)();
  // Plain statics, no guarded initialisation: a guard waits through
  // winpthreads, which may call this. Looked up once; looking up twice
  // would find the same.
  static bool looked = false;
  static Function system = nullptr;
  if (!looked) {
    system = platform::SystemFunction<Function>(L"kernel32.dll", "GetTickCount64");
    looked = true;
  }
  if (system != nullptr) return system();
  // The program has one thread, so the count of wraps needs no lock.
  static DWORD last = 0;
  static ULONGLONG wraps = 0;
  const DWORD now = GetTickCount();
  if (now < last) wraps += 0x100000000ULL;
  last = now;
  return wraps + now;
}

}  // namespace

extern "C" {
#ifdef _WIN64
ULONGLONG(WINAPI* GetTickCount64Import)() __asm__("__imp_GetTickCount64") = &TickCount64;
#else
ULONGLONG(WINAPI* GetTickCount64Import)() __asm__("__imp__GetTickCount64@0") = &TickCount64;
#endif
}
