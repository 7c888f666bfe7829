// The calls beneath MoveReplacing on Win32: the replaced file's attributes
// are given to the replacement, which MoveFileExA then puts in its place.
// ReplaceFileA would keep more of the old file (its security and times),
// but fails when the target does not exist and can leave both names
// half-moved (ERROR_UNABLE_TO_MOVE_REPLACEMENT_2); one MoveFileExA is a
// single rename.
#include "platform/backend.h"
#include "platform/win32/system_calls.h"

namespace platform {

OsStatus Backend::CarryAttributes(const std::string& replacement, const std::string& target) const {
  const DWORD attributes = win32::Calls().getFileAttributes(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return OsStatus();
  const DWORD kept = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                   FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
  if (!SetFileAttributesA(replacement.c_str(), kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL)) {
    return OsStatus::Error(GetLastError());
  }
  return OsStatus();
}

OsStatus Backend::RenameReplacing(const std::string& replacement, const std::string& target) const {
  if (!MoveFileExA(replacement.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return OsStatus::Error(GetLastError());
  }
  return OsStatus();
}

}  // namespace platform
