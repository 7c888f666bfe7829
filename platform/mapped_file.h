// Read-only views of an open file mapped into memory (mmap on POSIX; a file
// mapping object and MapViewOfFile on Windows), so that a scan reads the
// system's cached pages without copying them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/file_handle.h"
#include "platform/file_stream.h"
#include "platform/os_status.h"

namespace platform {

// View offsets are multiples of this (Windows' allocation granularity, a
// multiple of the page size everywhere).
inline constexpr std::size_t kViewAlignment = std::size_t(64) << 10;

// Owner of one mapped view; unmaps it when destroyed. Non-copyable.
class MappedView {
 public:
  MappedView() = default;
  MappedView(MappedView&& other) noexcept : data_(other.data_), size_(other.size_) {
    other.data_ = nullptr;
    other.size_ = 0;
  }
  MappedView& operator=(MappedView&& other) noexcept {
    if (this != &other) {
      Reset();
      data_ = other.data_;
      size_ = other.size_;
      other.data_ = nullptr;
      other.size_ = 0;
    }
    return *this;
  }
  MappedView(const MappedView&) = delete;
  MappedView& operator=(const MappedView&) = delete;
  ~MappedView() { Reset(); }

  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  // Unmaps the view held, if any.
  void Reset();

 private:
  friend class FileMapping;
  const char* data_ = nullptr;
  std::size_t size_ = 0;
};

// The mapping of one file opened with InputFile.
class FileMapping {
 public:
  // Prepares the mapping of `file`. Returns false when it cannot be mapped:
  // an empty file, a file that is no regular disk file (a pipe, a device),
  // or a system that refuses; the caller reads it instead.
  bool Open(const InputFile& file);
  // The file's size when Open succeeded.
  std::uint64_t size() const { return size_; }
  // Maps `length` bytes from `offset` (a multiple of kViewAlignment, the
  // range inside the file) into `view`, replacing what it held.
  OsStatus Map(std::uint64_t offset, std::size_t length, MappedView& view) const;

 private:
  std::intptr_t file_ = FileTraits::Invalid();  // not owned: the InputFile's
  FileHandle mapping_;  // the file mapping object where the system has one
  std::uint64_t size_ = 0;
};

}  // namespace platform
