// Pinned folders on Win32: a directory handle without FILE_SHARE_DELETE.
#include "platform/backend.h"
#include "platform/path.h"
#include "platform/pinned_folder.h"
#include "platform/win32/handle_name.h"
#include "platform/win32/system_calls.h"
#include "platform/win32/windows_api.h"

namespace platform {

PinnedFolder::~PinnedFolder() = default;

OsStatus Backend::Pin(FileHandle& pinned, const std::string& folder) const {
  pinned.Reset();
  // FILE_FLAG_BACKUP_SEMANTICS opens a folder (no privilege needed for
  // that); FILE_FLAG_OPEN_REPARSE_POINT opens a junction or link itself
  // rather than what it leads to.
  const HANDLE handle = win32::Calls().createFile(ListedFolderOf(folder).c_str(), FILE_LIST_DIRECTORY,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return OsStatus::Error(GetLastError());
  FileHandle held(reinterpret_cast<std::intptr_t>(handle));
  BY_HANDLE_FILE_INFORMATION info;
  if (!win32::Calls().getFileInformation(handle, &info)) return OsStatus::Error(GetLastError());
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return OsStatus::Error(ERROR_DIRECTORY);
  // Wine opens a Unix link to a folder as that folder, whose handle bears
  // no reparse attribute (0x10): it is told by the handle's name.
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
      !win32::ReachedByItsName(handle, ListedFolderOf(folder))) {
    return OsStatus::Error(kErrorStoppedOnLink);
  }
  pinned = std::move(held);
  return OsStatus();
}

std::size_t HandlesToHold() { return 1024; }

}  // namespace platform
