// Whole files for the end-to-end drivers, through the system's own calls
// (the drivers check what the program wrote, not our file layer).
#pragma once

#include <string>

#include "platform/win32/windows_api.h"

namespace e2e {

// Returns the bytes of `path`, or "<missing>" when it cannot be opened.
inline std::string ReadWhole(const std::string& path) {
  std::string bytes;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  char buffer[65536];
  DWORD got = 0;
  while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

// Creates or empties `path` and writes `bytes`; returns false when it cannot.
inline bool WriteWhole(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  const bool written = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) != FALSE;
  CloseHandle(file);
  return written && put == bytes.size();
}

}  // namespace e2e
