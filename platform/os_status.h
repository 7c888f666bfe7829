// Results of the file services: success, or the operating system's own error
// code (GetLastError() on Windows, errno elsewhere). The code is what an
// error box shows; its portable condition is what the program decides by.
#pragma once

#include <string>

namespace platform {

using OsErrorCode = unsigned long;

// What a failure means, on every system alike.
enum class FileError {
  None,           // success
  AlreadyExists,  // the name is taken already
  NameTooLong,    // a path or one of its names is longer than the system accepts
  NotPlainFile,   // an open refused a link (on Windows any reparse point), a
                  // device, a pipe or a socket; nothing was read through it
  Held,           // another program holds the file (or a busy resource) for now
  Denied,         // access refused: a read-only or immutable file, a folder, or
                  // (on Windows) a file being deleted while another program
                  // holds it open
  Missing,        // nothing bears the name, or a name on its path is no
                  // folder (gone, or replaced by a file)
  Other,
};

// Returns the condition that `code` (0: success) stands for. One mapping per
// backend, over that system's codes.
FileError ConditionOf(OsErrorCode code);

class OsStatus {
 public:
  OsStatus() = default;
  static OsStatus Error(OsErrorCode code) { return OsStatus(code); }

  bool ok() const { return code_ == 0; }
  OsErrorCode code() const { return code_; }
  // What the code means on every system (ConditionOf); the code stays the
  // one to show.
  FileError condition() const { return ConditionOf(code_); }

 private:
  explicit OsStatus(OsErrorCode code) : code_(code) {}
  OsErrorCode code_ = 0;
};

// Returns the system's own text for `code`, in the system's language, as
// UTF-8 without a trailing line break.
std::string SystemMessage(OsErrorCode code);

}  // namespace platform
