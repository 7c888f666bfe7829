// Code page, error texts and text conversion on Windows.
#include <string>

#include "platform/code_page.h"
#include "platform/os_status.h"
#include "platform/text.h"
#include "platform/unique_handle.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

// Converts in two calls: the first only counts the wide characters, the second fills a string of
// that size. Empty input returns early because MultiByteToWideChar treats a length of 0 as an
// error. The length is passed explicitly, so no terminating null is counted into the result.
std::wstring Decode(const std::string& bytes, UINT codePage) {
  if (bytes.empty()) return std::wstring();
  const int size = static_cast<int>(bytes.size());
  const int count = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), size, out.data(), count);
  return out;
}

}  // namespace

CodePage CodePage::Ansi() {
  static const CodePage page = [] {
    CodePage built;
    const UINT acp = GetACP();
    // Bytes below 0x80 are not asked about, so their bits stay clear. Under code page 932, for
    // example, 0x82 is set and 0xB1, a one-byte katakana, is not; a single-byte code page sets
    // none.
    for (int b = 0x80; b < 0x100; ++b) {
      if (IsDBCSLeadByteEx(acp, static_cast<BYTE>(b))) built.lead_.set(static_cast<std::size_t>(b));
    }
    return built;
  }();
  return page;
}

// The system allocates the text, which must go back through LocalFree once copied. On failure the
// pointer stays null and the length 0, so the message is empty and code 5 would read "error 5".
std::string SystemMessage(OsErrorCode code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message(text != nullptr ? text : L"", length);
  if (text != nullptr) LocalFree(text);
  // System messages usually end in a line break, which would split the line they are put into.
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' ')) {
    message.pop_back();
  }
  if (message.empty()) return "error " + std::to_string(code);
  const int size = WideCharToMultiByte(CP_UTF8, 0, message.data(), static_cast<int>(message.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, message.data(), static_cast<int>(message.size()), utf8.data(),
                      size, nullptr, nullptr);
  return utf8;
}

// A path of MAX_PATH bytes or more, passed to an ANSI file function, gives
// ERROR_FILENAME_EXCED_RANGE (206), on Windows and under Wine alike.
FileError ConditionOf(OsErrorCode code) {
  switch (code) {
    case ERROR_SUCCESS: return FileError::None;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return FileError::AlreadyExists;
    case ERROR_FILENAME_EXCED_RANGE: return FileError::NameTooLong;
    // Pin returns the first code for a folder that is itself a link.
    case kErrorStoppedOnLink:
    case ERROR_BAD_FILE_TYPE: return FileError::NotPlainFile;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return FileError::Held;
    case ERROR_ACCESS_DENIED: return FileError::Denied;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY: return FileError::Missing;  // 267: the name is no folder's
    default: return FileError::Other;
  }
}

// Holds the thread's last error from here until the destructor puts it back, so that calls made in
// between cannot change what the caller reads.
SavedLastError::SavedLastError() : saved_(GetLastError()) {}

SavedLastError::~SavedLastError() { SetLastError(static_cast<DWORD>(saved_)); }

std::wstring AnsiToWide(const std::string& ansi) { return Decode(ansi, CP_ACP); }

std::wstring Utf8ToWide(const std::string& utf8) { return Decode(utf8, CP_UTF8); }

}  // namespace platform
