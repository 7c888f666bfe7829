// File services on the Win32 API: ANSI entry points, but for the listing,
// which reads the wide names and makes their ANSI forms itself.
#include <cwchar>

#include "platform/backend.h"
#include "platform/code_page.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/retry.h"
#include "platform/text.h"
#include "platform/unique_handle.h"
#include "platform/win32/handle_name.h"
#include "platform/win32/system_calls.h"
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

bool IsDotName(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// Returns the ANSI form of the listed name `wide`, and in `spelled` whether
// the ANSI calls reach the entry by it. FindFirstFileA would put a "best
// fit" look-alike for a character that the code page lacks (on code page
// 932, Windows and Wine alike, the yen sign U+00A5 becomes 0x5C, the
// backslash, and "é" becomes "e"), which leads a joined path to another
// file or outside the folder. Without best fit such a character becomes
// "?", and the name is unspelled; so is one that does not convert back to
// the same wide name, and one that the ANSI calls do not reach as listed
// (IsReachableName: a name that the join would split, a device, a
// character that Windows refuses, a final "." or " "). Under Wine a Unix
// name "f?.js" lists as it is, and opening it gives ERROR_INVALID_NAME
// (123); a folder "u.dir." is listed, and pinning it meets nothing.
std::string AnsiNameOf(const wchar_t* wide, bool& spelled) {
  const int length = static_cast<int>(std::wcslen(wide));
  // A UTF-8 ANSI code page takes no used-default flag (ERROR_INVALID_PARAMETER);
  // the round trip below then decides alone.
  BOOL usedDefault = FALSE;
  BOOL* flag = GetACP() == CP_UTF8 ? nullptr : &usedDefault;
  const DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int size = WideCharToMultiByte(CP_ACP, flags, wide, length, nullptr, 0, nullptr, flag);
  std::string ansi(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) WideCharToMultiByte(CP_ACP, flags, wide, length, ansi.data(), size, nullptr, flag);
  spelled = size > 0 && !usedDefault && AnsiToWide(ansi) == std::wstring(wide, static_cast<std::size_t>(length)) &&
            IsReachableName(ansi, CodePage::Ansi());
  return ansi;
}

// A name that no wait makes usable: a read-only file or a folder.
bool RefusesForGood(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0;
}

// A plain file, or a name being deleted while another program still holds
// the file open: Windows then denies every opening of it, the attribute
// query included, with ERROR_ACCESS_DENIED; once that program closes it the
// name is gone (ERROR_FILE_NOT_FOUND), and the next attempt finds it free.
bool MayBeHeld(DWORD attributes, DWORD queryError) {
  if (attributes != INVALID_FILE_ATTRIBUTES) return !RefusesForGood(attributes);
  return queryError == ERROR_ACCESS_DENIED || queryError == ERROR_FILE_NOT_FOUND;
}

// Refuses (ERROR_STOPPED_ON_SYMLINK) a name that is a Unix symbolic link
// under Wine (win32::ReachedByItsName), before it is renamed, deleted or
// given attributes: Wine's MoveFileA, DeleteFileA, RemoveDirectoryA and
// SetFileAttributesA act on what the link leads to (a file outside the
// course would be moved in, deleted or made writable; an empty folder
// outside removed). A name that cannot be
// opened is left to the call itself, which reports why.
OsStatus RefuseUnixLink(const std::string& path) {
  const HANDLE handle = win32::Calls().createFile(
      path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return OsStatus();
  const FileHandle held(reinterpret_cast<std::intptr_t>(handle));
  if (!win32::ReachedByItsName(handle, path)) return OsStatus::Error(kErrorStoppedOnLink);
  return OsStatus();
}

}  // namespace

bool BackendCalls::DenialMayBeHold(const std::string& path, const std::string& other) const {
  bool held = false;
  for (const std::string* name : {&path, &other}) {
    if (name->empty()) continue;
    const DWORD attributes = win32::Calls().getFileAttributes(name->c_str());
    const DWORD queryError = attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : 0;
    if (RefusesForGood(attributes)) return false;
    held = held || MayBeHeld(attributes, queryError);
  }
  return held;
}

OsStatus Backend::QueryAttributes(const std::string& path, FileAttributes& attributes) const {
  const DWORD queried = win32::Calls().getFileAttributes(path.c_str());
  if (queried == INVALID_FILE_ATTRIBUTES) return LastError();
  attributes = queried;
  return OsStatus();
}

// GetFileAttributesA converts the name as CreateFileA does: past MAX_PATH
// both give ERROR_FILENAME_EXCED_RANGE (206), on Windows and under Wine.
bool Backend::IsNameTooLong(const std::string& path) const {
  return win32::Calls().getFileAttributes(path.c_str()) == INVALID_FILE_ATTRIBUTES &&
         GetLastError() == ERROR_FILENAME_EXCED_RANGE;
}

OsStatus Backend::SetAttributes(const std::string& path, FileAttributes attributes) const {
  const DWORD current = win32::Calls().getFileAttributes(path.c_str());
  if (current == INVALID_FILE_ATTRIBUTES) return LastError();
  // Wine would set the attributes of what a Unix link leads to.
  const OsStatus link = RefuseUnixLink(path);
  if (!link.ok()) return link;
  const DWORD settable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  DWORD wanted = (current & ~settable) | (attributes & settable);
  if (wanted == 0) wanted = FILE_ATTRIBUTE_NORMAL;
  if (!SetFileAttributesA(path.c_str(), wanted)) return LastError();
  return OsStatus();
}

OsStatus Backend::ListEntries(const std::string& folder, FileAttributes excluded,
                              std::vector<FolderEntry>& entries) const {
  WIN32_FIND_DATAW data;
  // The folder's own name is spelled (the walk joined it from spelled
  // names), so its wide form is exact; the wide calls take paths as long as
  // the ANSI calls do (MAX_PATH characters).
  UniqueFindHandle find(FindFirstFileW(AnsiToWide(folder + "\\*.*").c_str(), &data));
  if (!find.valid()) return LastError();
  do {
    if (IsDotName(data.cFileName) || (data.dwFileAttributes & excluded) != 0) continue;
    bool spelled = false;
    std::string name = AnsiNameOf(data.cFileName, spelled);
    entries.push_back({std::move(name), data.dwFileAttributes, spelled});
  } while (FindNextFileW(find.get(), &data));
  return OsStatus();
}

namespace backend {

const OsErrorCode kReadOnlyRefused = ERROR_ACCESS_DENIED;
const OsErrorCode kFolderRefused = ERROR_ACCESS_DENIED;

}  // namespace backend

OsStatus Backend::RenameNoReplace(const std::string& from, const std::string& to) const {
  const OsStatus link = RefuseUnixLink(from);
  if (!link.ok()) return link;
  if (!MoveFileA(from.c_str(), to.c_str())) return LastError();
  return OsStatus();
}

OsStatus Backend::Unlink(const std::string& path) const {
  const OsStatus link = RefuseUnixLink(path);
  if (!link.ok()) return link;
  if (!DeleteFileA(path.c_str())) return LastError();
  return OsStatus();
}

OsStatus Backend::OpenForDeletion(const std::string& path) const {
  const HANDLE handle =
      win32::Calls().createFile(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  CloseHandle(handle);
  return OsStatus();
}

OsStatus Backend::MakeFolder(const std::string& path) const {
  if (!CreateDirectoryA(path.c_str(), nullptr)) return LastError();
  return OsStatus();
}

OsStatus Backend::RemoveEmptyFolder(const std::string& path) const {
  const OsStatus link = RefuseUnixLink(path);
  if (!link.ok()) return link;
  if (!RemoveDirectoryA(path.c_str())) return LastError();
  return OsStatus();
}

std::string BackendCalls::TemporaryFolder() const {
  char buffer[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof buffer, buffer);
  std::string folder(buffer, length <= MAX_PATH ? length : 0);
  if (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  return folder;
}

}  // namespace platform
