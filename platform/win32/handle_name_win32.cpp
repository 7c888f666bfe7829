#include "platform/win32/handle_name.h"

#include <vector>

#include "platform/code_page.h"
#include "platform/file_handle.h"
#include "platform/path.h"
#include "platform/text.h"
#include "platform/win32/system_calls.h"

namespace platform::win32 {
namespace {

// FILE_NAME_INFORMATION's class.
constexpr ULONG kFileNameInformation = 9;

struct IoStatusBlock {
  union {
    LONG status;
    void* pointer;
  };
  ULONG_PTR information;
};

// Returns in `name` the name that the system gives `handle` (its path on
// its volume, "\NBR\a.js"); false when it gives none.
bool NameOfHandle(HANDLE handle, std::wstring& name) {
  // A ULONG of length, then the name: at most 32767 characters.
  std::vector<ULONG> buffer(1 + 32768 / 2 + 1);
  IoStatusBlock status{};
  const ULONG size = static_cast<ULONG>(buffer.size() * sizeof(ULONG));
  if (Calls().queryInformationFile(handle, &status, buffer.data(), size, kFileNameInformation) < 0) return false;
  const ULONG bytes = buffer[0];
  name.assign(reinterpret_cast<const wchar_t*>(&buffer[1]), bytes / sizeof(wchar_t));
  return true;
}

bool SameIgnoringCase(const std::wstring& a, const std::wstring& b) {
  return CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                        static_cast<int>(b.size())) == CSTR_EQUAL;
}

}  // namespace

bool ReachedByItsName(HANDLE handle, const std::string& path) {
  std::wstring opened;
  if (!NameOfHandle(handle, opened)) return true;
  const std::string folder = InstallFolderOf(path, CodePage::Ansi());
  std::string leaf = path.substr(folder.size());
  if (!leaf.empty() && leaf.front() == '\\') leaf.erase(0, 1);
  if (folder.empty() || leaf.empty() || !IsSingleName(leaf, CodePage::Ansi())) return true;

  // The folder is opened as the file's open went through it: a link or
  // junction on the way is followed in both.
  const HANDLE folderHandle = Calls().createFile(ListedFolderOf(folder).c_str(), FILE_READ_ATTRIBUTES,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folderHandle == INVALID_HANDLE_VALUE) return false;
  const FileHandle held(reinterpret_cast<std::intptr_t>(folderHandle));
  std::wstring expected;
  if (!NameOfHandle(folderHandle, expected)) return false;
  if (expected.empty() || expected.back() != L'\\') expected += L'\\';
  expected += AnsiToWide(leaf);
  return SameIgnoringCase(opened, expected);
}

}  // namespace platform::win32
