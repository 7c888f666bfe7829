// The program's one I/O error: a file could not be opened, created, read or
// written. Thrown by the engine and the install-folder code, caught only at
// the window's event boundary.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/os_status.h"

namespace platform {

enum class IoOperation { Open, Create, Read, Write, Flush, Rename };

class IoError : public std::runtime_error {
 public:
  // `path` is the file that the user knows (a course file, ver.txt);
  // `temporary`, when not empty, the temporary written in its place, which
  // is the one that the operation failed on.
  IoError(OsErrorCode code, IoOperation operation, std::string path, std::string temporary = {});

  OsErrorCode code() const { return code_; }
  IoOperation operation() const { return operation_; }
  // The file concerned, in ANSI bytes.
  const std::string& path() const { return path_; }
  // The temporary written for path(), in ANSI bytes; empty when the
  // operation was on path() itself.
  const std::string& temporary() const { return temporary_; }
  // The system's text for code(), UTF-8.
  const std::string& systemMessage() const { return systemMessage_; }

 private:
  OsErrorCode code_;
  IoOperation operation_;
  std::string path_;
  std::string temporary_;
  std::string systemMessage_;
};

// Throws IoError when `status` is a failure.
void ThrowIfFailed(OsStatus status, IoOperation operation,
                   const std::string& path, const std::string& temporary = {});

}  // namespace platform
