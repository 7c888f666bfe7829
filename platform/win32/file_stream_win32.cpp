// Byte-exact file input and output on Win32 file handles.
#include <algorithm>

#include "platform/file_stream.h"
#include "platform/retry.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

OsStatus LastError() { return OsStatus::Error(GetLastError()); }

HANDLE Handle(const FileHandle& file) { return reinterpret_cast<HANDLE>(file.get()); }

OsStatus OpenInto(FileHandle& file, const std::string& path, DWORD access, DWORD share,
                  DWORD disposition, DWORD flags = 0) {
  const HANDLE handle = CreateFileA(path.c_str(), access, share, nullptr, disposition,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN | flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  file.Reset(reinterpret_cast<std::intptr_t>(handle));
  return OsStatus();
}

// ReadFile and WriteFile take a DWORD count; larger requests go in pieces.
constexpr std::size_t kMaxRequest = std::size_t(1) << 30;

}  // namespace

void FileTraits::Close(std::intptr_t file) { CloseHandle(reinterpret_cast<HANDLE>(file)); }

OsStatus InputFile::Open(const std::string& path) {
  // A reparse point is opened itself, not what it leads to, and refused; a
  // name that the ANSI calls take for a device ("con.js", "nul.htm") opens
  // the device, which is refused too.
  const OsStatus opened =
      OpenInto(file_, path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
  if (!opened.ok()) return opened;
  if (GetFileType(Handle(file_)) != FILE_TYPE_DISK) {
    file_.Reset();
    return OsStatus::Error(ERROR_BAD_FILE_TYPE);
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(Handle(file_), &info)) {
    const OsStatus failed = LastError();
    file_.Reset();
    return failed;
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    file_.Reset();
    return OsStatus::Error(kErrorStoppedOnLink);
  }
  return opened;
}

OsStatus InputFile::Read(void* buffer, std::size_t size, std::size_t& got) {
  DWORD n = 0;
  got = 0;
  if (!ReadFile(Handle(file_), buffer, static_cast<DWORD>(std::min(size, kMaxRequest)), &n, nullptr)) {
    return LastError();
  }
  got = n;
  return OsStatus();
}

OsStatus OutputFile::CreateNew(const std::string& path) {
  // A name whose file was just deleted while another program holds it stays
  // taken until that program closes it (ERROR_ACCESS_DENIED meanwhile).
  return RetryWhileHeld(path, {}, [&] { return OpenInto(file_, path, GENERIC_WRITE, 0, CREATE_NEW); });
}

OsStatus OutputFile::CreateOrTruncate(const std::string& path) {
  // Windows refuses CREATE_ALWAYS on a read-only file (ERROR_ACCESS_DENIED);
  // Wine running as root opens it anyway, so the rule is checked here too.
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return OsStatus::Error(ERROR_ACCESS_DENIED);
  }
  return OpenInto(file_, path, GENERIC_WRITE, 0, CREATE_ALWAYS);
}

OsStatus OutputFile::Write(const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    DWORD n = 0;
    if (!WriteFile(Handle(file_), bytes, static_cast<DWORD>(std::min(size, kMaxRequest)), &n, nullptr)) {
      return LastError();
    }
    bytes += n;
    size -= n;
  }
  return OsStatus();
}

OsStatus OutputFile::Flush() {
  if (!FlushFileBuffers(Handle(file_))) return LastError();
  return OsStatus();
}

OsStatus OutputFile::Close() {
  const HANDLE handle = reinterpret_cast<HANDLE>(file_.Release());
  if (handle != INVALID_HANDLE_VALUE && !CloseHandle(handle)) return LastError();
  return OsStatus();
}

}  // namespace platform
