// Owner of one open operating-system file (a Windows HANDLE, a POSIX file
// descriptor), held as an integer: both systems use -1 as the invalid value.
#pragma once

#include <cstdint>

#include "platform/unique_handle.h"

namespace platform {

struct FileTraits {
  static constexpr std::intptr_t Invalid() { return -1; }
  // Closes the file; defined by each backend.
  static void Close(std::intptr_t file);
};

using FileHandle = UniqueHandle<std::intptr_t, FileTraits>;

}  // namespace platform
