// The log file's calls on the Win32 API's wide entry points.
#include "platform/backend.h"
#include "platform/win32/windows_api.h"

namespace platform {

// FILE_SHARE_READ lets a deployment agent or an administrator read the log
// while it grows; no write or delete sharing, so no other program changes it.
OsStatus BackendCalls::CreateSharedForReading(FileHandle& file, const std::wstring& path) const {
  const HANDLE handle =
      CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return OsStatus::Error(GetLastError());
  file.Reset(reinterpret_cast<std::intptr_t>(handle));
  return OsStatus();
}

OsStatus BackendCalls::MakeFolderWide(const std::wstring& path) const {
  if (!CreateDirectoryW(path.c_str(), nullptr)) return OsStatus::Error(GetLastError());
  return OsStatus();
}

}  // namespace platform
