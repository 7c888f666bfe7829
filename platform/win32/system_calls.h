// The Windows calls on which the program's decisions about links, folders
// and other sessions rest, as one table: a course file opened as itself
// (never what a link leads to), a plain file or folder told from a reparse
// point, a handle's name, the one-copy mutex seen across sessions. Wine
// answers these otherwise than Windows (a Unix link is followed whatever
// the flags, a handle shows no reparse attribute, there is one session), so
// a test puts a stand-in here that answers as Windows does
// (tests/platform/windows_stand_in.*). The program uses the system's own
// calls; nothing but a test replaces them. Private to platform/win32/ and
// vcl/.
#pragma once

#include "platform/win32/windows_api.h"

namespace platform::win32 {

struct SystemCalls {
  decltype(&::CreateFileA) createFile;
  decltype(&::GetFileType) getFileType;
  decltype(&::GetFileInformationByHandle) getFileInformation;
  decltype(&::GetFileAttributesA) getFileAttributes;
  // NtQueryInformationFile: `status` is an IO_STATUS_BLOCK; the result an
  // NTSTATUS, negative on failure.
  LONG(WINAPI* queryInformationFile)(HANDLE file, void* status, void* information, ULONG length,
                                     ULONG informationClass);
  decltype(&::CreateMutexW) createMutex;
  decltype(&::OpenMutexW) openMutex;
};

// The calls in force: the system's, unless a test replaced them.
const SystemCalls& Calls();

// The system's own calls.
SystemCalls SystemsOwnCalls();

// Puts `calls` in force and returns the ones they replace. For tests; not
// thread-safe: replace them around what is tested.
SystemCalls ReplaceSystemCalls(const SystemCalls& calls);

}  // namespace platform::win32
