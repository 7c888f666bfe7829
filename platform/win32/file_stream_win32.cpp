// The calls beneath InputFile and OutputFile on Win32 file handles.
#include <algorithm>
#include <string>

#include "platform/backend.h"
#include "platform/win32/handle_name.h"
#include "platform/win32/system_calls.h"
#include "platform/text.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

OsStatus LastError() { return OsStatus::Error(GetLastError()); }

HANDLE Handle(const FileHandle& file) { return reinterpret_cast<HANDLE>(file.get()); }

OsStatus OpenInto(FileHandle& file, const std::string& path, DWORD access, DWORD share,
                  DWORD disposition, DWORD flags = 0) {
  const HANDLE handle = win32::Calls().createFile(path.c_str(), access, share, nullptr, disposition,
                                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN | flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  file.Reset(reinterpret_cast<std::intptr_t>(handle));
  return OsStatus();
}

// ReadFile and WriteFile take a DWORD count; larger requests go in pieces.
constexpr std::size_t kMaxRequest = std::size_t(1) << 30;

}  // namespace

void BackendCalls::Release(std::intptr_t file) const { CloseHandle(reinterpret_cast<HANDLE>(file)); }

OsStatus Backend::OpenForReading(FileHandle& file, const std::string& path) const {
  // A reparse point is opened itself, not what it leads to, and refused; a
  // name that the ANSI calls take for a device ("con.js", "nul.htm") opens
  // the device, which is refused too.
  const OsStatus opened =
      OpenInto(file, path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
  if (!opened.ok()) return opened;
  if (win32::Calls().getFileType(Handle(file)) != FILE_TYPE_DISK) {
    file.Reset();
    return OsStatus::Error(ERROR_BAD_FILE_TYPE);
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!win32::Calls().getFileInformation(Handle(file), &info)) {
    const OsStatus failed = LastError();
    file.Reset();
    return failed;
  }
  // Under Wine a Unix link reads as a plain file, and is told by the name
  // of what was opened (win32::ReachedByItsName).
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || !win32::ReachedByItsName(Handle(file), path)) {
    file.Reset();
    return OsStatus::Error(kErrorStoppedOnLink);
  }
  return opened;
}

OsStatus Backend::Read(const FileHandle& file, void* buffer, std::size_t size, std::size_t& got) const {
  DWORD n = 0;
  got = 0;
  if (!ReadFile(Handle(file), buffer, static_cast<DWORD>(std::min(size, kMaxRequest)), &n, nullptr)) {
    return LastError();
  }
  got = n;
  return OsStatus();
}

OsStatus Backend::CreateExclusive(FileHandle& file, const std::string& path) const {
  return OpenInto(file, path, GENERIC_WRITE, 0, CREATE_NEW);
}

OsStatus Backend::CreateOrTruncate(FileHandle& file, const std::string& path) const {
  return OpenInto(file, path, GENERIC_WRITE, 0, CREATE_ALWAYS);
}

std::uint64_t BackendCalls::Position(const FileHandle& file) const {
  LARGE_INTEGER zero{};
  LARGE_INTEGER position{};
  if (!SetFilePointerEx(Handle(file), zero, &position, FILE_CURRENT)) return 0;
  return static_cast<std::uint64_t>(position.QuadPart);
}

OsStatus Backend::Write(const FileHandle& file, const void* data, std::size_t size, std::size_t longestCall) const {
  const char* bytes = static_cast<const char*>(data);
  const std::size_t longest = longestCall != 0 ? std::min(longestCall, kMaxRequest) : kMaxRequest;
  while (size > 0) {
    DWORD n = 0;
    if (!WriteFile(Handle(file), bytes, static_cast<DWORD>(std::min(size, longest)), &n, nullptr)) {
      return LastError();
    }
    bytes += n;
    size -= n;
  }
  return OsStatus();
}

OsStatus Backend::Flush(const FileHandle& file) const {
  if (!FlushFileBuffers(Handle(file))) return LastError();
  return OsStatus();
}

// FlushFileBuffers on a handle to the volume (\\.\C:, or \\?\Volume{...}
// for a volume mounted in a folder) flushes the data and metadata of every
// file of that volume, and the disk's cache: on XP as on later systems. It
// takes GENERIC_WRITE on the volume, which only an administrator gets
// (ERROR_ACCESS_DENIED otherwise); a share has no volume to open. Wine
// opens \\.\C: but fails its flush (ERROR_INVALID_FUNCTION, 1). Either
// way FlushTogether falls back to a flush per file.
std::string BackendCalls::VolumeOf(const FileHandle&, const std::string& path) const {
  wchar_t root[MAX_PATH + 1];
  const std::wstring wide = AnsiToWide(path);
  if (!GetVolumePathNameW(wide.c_str(), root, MAX_PATH)) return {};
  std::wstring volume = root;  // C:\, C:\mounted\ or \\server\share\ (with a final backslash)
  if (volume.size() == 3 && volume[1] == L':') {
    volume = L"\\\\.\\" + volume.substr(0, 2);
  } else {
    wchar_t name[MAX_PATH + 1];
    if (!GetVolumeNameForVolumeMountPointW(root, name, MAX_PATH)) return {};  // a share
    volume = name;  // \\?\Volume{...}\, opened without its final backslash
    volume.pop_back();
  }
  std::string bytes;
  for (wchar_t c : volume) {
    if (c > 0x7f) return {};
    bytes += static_cast<char>(c);
  }
  return bytes;
}

OsStatus Backend::FlushVolume(const std::string& volume, const FileHandle&) const {
  const HANDLE handle =
      win32::Calls().createFile(volume.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  const bool flushed = FlushFileBuffers(handle) != 0;
  const OsStatus status = flushed ? OsStatus() : LastError();
  CloseHandle(handle);
  return status;
}

OsStatus Backend::Close(std::intptr_t file) const {
  if (!CloseHandle(reinterpret_cast<HANDLE>(file))) return LastError();
  return OsStatus();
}

}  // namespace platform
