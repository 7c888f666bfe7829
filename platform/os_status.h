// Results of the file services: success, or the operating system's own error
// code (GetLastError() on Windows, errno elsewhere).
#pragma once

#include <string>

namespace platform {

using OsErrorCode = unsigned long;

class OsStatus {
 public:
  OsStatus() = default;
  static OsStatus Error(OsErrorCode code) { return OsStatus(code); }

  bool ok() const { return code_ == 0; }
  OsErrorCode code() const { return code_; }

 private:
  explicit OsStatus(OsErrorCode code) : code_(code) {}
  OsErrorCode code_ = 0;
};

// Returns the system's own text for `code`, in the system's language, as
// UTF-8 without a trailing line break.
std::string SystemMessage(OsErrorCode code);

// Returns true when `code` says that the name is taken already.
bool IsAlreadyExists(OsErrorCode code);

// Returns true when `code` says that a path or one of its names is longer
// than the system accepts.
bool IsNameTooLong(OsErrorCode code);

// Returns true when `code` says that an open refused the name because it is
// no plain disk file: a link (on Windows any reparse point) or a device, a
// pipe or a socket. Nothing was read through it.
bool IsNotPlainFile(OsErrorCode code);

}  // namespace platform
