// Mapped views on Windows: one read-only file mapping object per file, and
// views of a few tens of MiB at a time, so that a 32-bit process never needs
// much of its address space however large the file.
#include "platform/mapped_file.h"
#include "platform/win32/windows_api.h"

namespace platform {

void MappedView::Reset() {
  if (data_ != nullptr) {
    const DWORD saved = GetLastError();
    UnmapViewOfFile(data_);
    SetLastError(saved);
  }
  data_ = nullptr;
  size_ = 0;
}

bool FileMapping::Open(const InputFile& file) {
  if (!file.handle().valid()) return false;
  const HANDLE handle = reinterpret_cast<HANDLE>(file.handle().get());
  LARGE_INTEGER size;
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size) || size.QuadPart <= 0) return false;
  // CreateFileMapping gives NULL, not INVALID_HANDLE_VALUE, on failure.
  const HANDLE mapping = CreateFileMappingA(handle, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (mapping == nullptr) return false;
  mapping_.Reset(reinterpret_cast<std::intptr_t>(mapping));
  file_ = file.handle().get();
  size_ = static_cast<std::uint64_t>(size.QuadPart);
  return true;
}

OsStatus FileMapping::Map(std::uint64_t offset, std::size_t length, MappedView& view) const {
  view.Reset();
  const void* data = MapViewOfFile(reinterpret_cast<HANDLE>(mapping_.get()), FILE_MAP_READ,
                                   static_cast<DWORD>(offset >> 32), static_cast<DWORD>(offset), length);
  if (data == nullptr) return OsStatus::Error(GetLastError());
  view.data_ = static_cast<const char*>(data);
  view.size_ = length;
  return OsStatus();
}

}  // namespace platform
