/*
 * Tries a console write first and falls back to writing bytes when the handle is not a console.
 */
#include "vcl/standard_error.h"

#include "platform/text.h"
#include "platform/win32/windows_api.h"

namespace vcl {

void WriteStandardError(const std::wstring& text) {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  // Null means the process has no such handle.
  if (error == nullptr || error == INVALID_HANDLE_VALUE) return;
  const std::wstring line = text + L"\r\n";
  DWORD written = 0;
  // A character device is a console (WriteConsoleW fails on NUL, harmlessly).
  if (GetFileType(error) == FILE_TYPE_CHAR &&
      WriteConsoleW(error, line.data(), static_cast<DWORD>(line.size()), &written, nullptr)) {
    return;
  }
  // Reached for files, pipes and character devices that WriteConsoleW refuses, such as NUL.
  const std::string bytes = platform::WideToUtf8(line);
  WriteFile(error, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace vcl
