// File services on the Win32 API (ANSI entry points).
#include <cstring>

#include "platform/files.h"
#include "platform/retry.h"
#include "platform/unique_handle.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

OsStatus LastError() { return OsStatus::Error(GetLastError()); }

// A FindFirstFile search, closed with FindClose.
struct FindTraits {
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE find) { FindClose(find); }
};
using UniqueFindHandle = UniqueHandle<HANDLE, FindTraits>;

// The ANSI listing puts "?" for each character of a name that the code page
// lacks; no Windows file name holds a "?", nor does any double-byte
// character of an ANSI code page (0x3F is never a trail byte). Opening such a
// stand-in gives ERROR_INVALID_NAME (123).
bool IsSpelled(const char* name) { return std::strchr(name, '?') == nullptr; }

bool IsDotName(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// A name that no wait makes usable: a read-only file or a folder.
bool RefusesForGood(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0;
}

// A plain file, or a name being deleted while another program still holds
// the file open: Windows then denies every opening of it, the attribute
// query included, with ERROR_ACCESS_DENIED.
bool MayBeHeld(DWORD attributes, DWORD queryError) {
  return attributes == INVALID_FILE_ATTRIBUTES ? queryError == ERROR_ACCESS_DENIED : !RefusesForGood(attributes);
}

}  // namespace

bool IsMomentaryHold(OsErrorCode code, const std::string& path, const std::string& other) {
  if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION) return true;
  if (code != ERROR_ACCESS_DENIED) return false;
  bool held = false;
  for (const std::string* name : {&path, &other}) {
    if (name->empty()) continue;
    const DWORD attributes = GetFileAttributesA(name->c_str());
    const DWORD queryError = attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : 0;
    if (RefusesForGood(attributes)) return false;
    held = held || MayBeHeld(attributes, queryError);
  }
  return held;
}

FileAttributes GetAttributes(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes == INVALID_FILE_ATTRIBUTES ? kNoSuchFile : attributes;
}

OsStatus SetAttributes(const std::string& path, FileAttributes attributes) {
  const DWORD current = GetFileAttributesA(path.c_str());
  if (current == INVALID_FILE_ATTRIBUTES) return LastError();
  const DWORD settable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  DWORD wanted = (current & ~settable) | (attributes & settable);
  if (wanted == 0) wanted = FILE_ATTRIBUTE_NORMAL;
  if (!SetFileAttributesA(path.c_str(), wanted)) return LastError();
  return OsStatus();
}

std::vector<FolderEntry> ListFolder(const std::string& folder, FileAttributes excluded) {
  std::vector<FolderEntry> entries;
  WIN32_FIND_DATAA data;
  UniqueFindHandle find(FindFirstFileA((folder + "\\*.*").c_str(), &data));
  if (!find.valid()) return entries;
  do {
    if (IsDotName(data.cFileName) || (data.dwFileAttributes & excluded) != 0) continue;
    entries.push_back({data.cFileName, data.dwFileAttributes, IsSpelled(data.cFileName)});
  } while (FindNextFileA(find.get(), &data));
  return entries;
}

OsStatus MoveNoReplace(const std::string& from, const std::string& to) {
  return RetryWhileHeld(from, to, [&] {
    if (!MoveFileA(from.c_str(), to.c_str())) return LastError();
    return OsStatus();
  });
}

OsStatus RemoveFile(const std::string& path) {
  return RetryWhileHeld(path, {}, [&] {
    if (!DeleteFileA(path.c_str())) return LastError();
    return OsStatus();
  });
}

OsStatus CreateFolder(const std::string& path) {
  if (!CreateDirectoryA(path.c_str(), nullptr)) return LastError();
  return OsStatus();
}

OsStatus RemoveFolder(const std::string& path) {
  if (!RemoveDirectoryA(path.c_str())) return LastError();
  return OsStatus();
}

std::string TemporaryFolder() {
  char buffer[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof buffer, buffer);
  std::string folder(buffer, length <= MAX_PATH ? length : 0);
  if (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  return folder;
}

}  // namespace platform
