// The one owner template for operating-system handles: files, listings,
// and the component layer's windows and fonts. Each handle kind gives a
// traits type with its invalid value and its close call:
//   struct Traits {
//     static Handle Invalid();       // e.g. INVALID_HANDLE_VALUE, nullptr, -1
//     static void Close(Handle h);   // called only for a valid handle
//   };
// An owner cannot be copied, can be moved, and keeps the caller's last
// error (GetLastError, errno) when it closes.
#pragma once

#include <utility>

namespace platform {

// Saves the calling thread's last error (GetLastError, errno) and puts it
// back when it goes out of scope.
class SavedLastError {
 public:
  SavedLastError();
  SavedLastError(const SavedLastError&) = delete;
  SavedLastError& operator=(const SavedLastError&) = delete;
  ~SavedLastError();

 private:
  unsigned long saved_;
};

template <typename Handle, typename Traits>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { Reset(); }

  Handle get() const { return handle_; }
  bool valid() const { return handle_ != Traits::Invalid(); }
  // Gives up the handle without closing it.
  Handle Release() { return std::exchange(handle_, Traits::Invalid()); }
  // Closes the handle held (if any) and takes `handle` in its place.
  void Reset(Handle handle = Traits::Invalid()) {
    if (valid()) {
      const SavedLastError keep;
      Traits::Close(handle_);
    }
    handle_ = handle;
  }

 private:
  Handle handle_ = Traits::Invalid();
};

}  // namespace platform
