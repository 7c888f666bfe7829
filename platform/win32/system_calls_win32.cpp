#include "platform/win32/system_calls.h"

#include <utility>

// In ntdll since Windows 2000, imported; not in the headers that a
// program sees.
extern "C" LONG WINAPI NtQueryInformationFile(HANDLE file, void* status, void* information, ULONG length,
                                              ULONG informationClass);

namespace platform::win32 {
namespace {

// Made at its first use, so that no other static's start can find it
// unmade.
SystemCalls& InForce() {
  static SystemCalls calls = SystemsOwnCalls();
  return calls;
}

}  // namespace

SystemCalls SystemsOwnCalls() {
  return {&::CreateFileA,          &::GetFileType,  &::GetFileInformationByHandle, &::GetFileAttributesA,
          &NtQueryInformationFile, &::CreateMutexW, &::OpenMutexW};
}

const SystemCalls& Calls() { return InForce(); }

SystemCalls ReplaceSystemCalls(const SystemCalls& calls) { return std::exchange(InForce(), calls); }

}  // namespace platform::win32
