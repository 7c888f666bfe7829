// Byte-exact file input and output: no text-mode translation, no buffering
// of its own (callers pass large buffers).
#pragma once

#include <cstddef>
#include <string>

#include "platform/file_handle.h"
#include "platform/os_status.h"

namespace platform {

class InputFile {
 public:
  // Opens `path` for reading, sharing reads with other programs. A link (on
  // Windows any reparse point) is not followed, and anything but a plain
  // disk file (a device such as the one that "nul.js" names to the Windows
  // ANSI calls, a pipe) is refused: the failure's condition is
  // FileError::NotPlainFile, and nothing has been read.
  OsStatus Open(const std::string& path);
  // Reads up to `size` bytes into `buffer`; `got` is 0 at the end of the
  // file, and only there: a read may hand over fewer bytes than asked
  // before the end (a pipe, a network file, the file seam), and the caller
  // reads on.
  OsStatus Read(void* buffer, std::size_t size, std::size_t& got);
  void Close() { file_.Reset(); }
  // The open file.
  const FileHandle& handle() const { return file_; }

 private:
  FileHandle file_;
};

class OutputFile {
 public:
  // Creates a fresh file `path`; fails when anything bears the name already,
  // so an existing file (or a link) is never followed or reused. A name
  // that another program's momentary hold keeps taken is retried for a
  // while (platform/retry.h).
  OsStatus CreateNew(const std::string& path);
  // Creates `path` or empties the existing file of that name. Fails on a
  // read-only file; the POSIX backend also on a link, which it does not
  // follow.
  OsStatus CreateOrTruncate(const std::string& path);
  // Writes all `size` bytes of `data`.
  OsStatus Write(const void* data, std::size_t size);
  // Flushes what was written to the disk.
  OsStatus Flush();
  // Closes the file, reporting a failure of the close itself.
  OsStatus Close();
  // The open file.
  const FileHandle& handle() const { return file_; }

 private:
  FileHandle file_;
};

}  // namespace platform
