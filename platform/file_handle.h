// Owner of one open operating-system file (a Windows HANDLE, a POSIX file
// descriptor). Both systems use -1 as the invalid value. Non-copyable;
// closing keeps the calling code's last error.
#pragma once

#include <cstdint>
#include <utility>

namespace platform {

class FileHandle {
 public:
  static constexpr std::intptr_t kInvalid = -1;

  FileHandle() = default;
  explicit FileHandle(std::intptr_t value) : value_(value) {}
  FileHandle(FileHandle&& other) noexcept : value_(other.Release()) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { Reset(); }

  bool valid() const { return value_ != kInvalid; }
  std::intptr_t get() const { return value_; }
  std::intptr_t Release() { return std::exchange(value_, kInvalid); }
  // Closes the file held (if any) and takes `value` in its place.
  void Reset(std::intptr_t value = kInvalid);

 private:
  std::intptr_t value_ = kInvalid;
};

}  // namespace platform
