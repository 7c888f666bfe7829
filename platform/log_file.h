// A log file that the program writes for others to read: named by its wide
// path (a share's name that the ANSI code page cannot spell), readable by
// other programs while it grows, each write reaching the file at once.
#pragma once

#include <cstddef>
#include <string>

#include "platform/file_handle.h"
#include "platform/os_status.h"

namespace platform {

class LogFile {
 public:
  // Creates `path` ("\" or "/" separating) or empties the file of that
  // name, first creating each folder of the path that is missing (a
  // drive's root and a share's "\\server\share" are never created). The
  // file is open for writing and shared for reading. Fails, keeping the
  // folders made, where the file cannot be created (a read-only file, a
  // folder of that name, access denied).
  OsStatus Create(const std::wstring& path);
  bool IsOpen() const { return file_.valid(); }
  // Writes all `size` bytes in one system call: no buffering of its own,
  // so a process that is killed leaves every line written before.
  OsStatus Write(const void* data, std::size_t size);

 private:
  FileHandle file_;
};

}  // namespace platform
