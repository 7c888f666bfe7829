// MoveReplacing on Win32: the replaced file's attributes are given to the
// replacement, which MoveFileExA then puts in its place. ReplaceFileA would
// keep more of the old file (its security and times), but fails when the
// target does not exist and can leave both names half-moved
// (ERROR_UNABLE_TO_MOVE_REPLACEMENT_2); one MoveFileExA is a single rename.
#include "platform/replace_file.h"
#include "platform/retry.h"
#include "platform/win32/windows_api.h"

namespace platform {

namespace {

OsStatus MoveReplacingOnce(const std::string& replacement, const std::string& target) {
  const DWORD attributes = GetFileAttributesA(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    // MoveFileExA replaces a read-only file when Wine runs as root; Windows
    // refuses with ERROR_ACCESS_DENIED, and so does this function.
    if ((attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
      return OsStatus::Error(ERROR_ACCESS_DENIED);
    }
    const DWORD kept = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                     FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    if (!SetFileAttributesA(replacement.c_str(), kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL)) {
      return OsStatus::Error(GetLastError());
    }
  }
  if (!MoveFileExA(replacement.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return OsStatus::Error(GetLastError());
  }
  return OsStatus();
}

}  // namespace

OsStatus MoveReplacing(const std::string& replacement, const std::string& target) {
  return RetryWhileHeld(replacement, target, [&] { return MoveReplacingOnce(replacement, target); });
}

}  // namespace platform
