// A fresh file written under a temporary name, which either takes its final
// name (MoveTo) or is removed when its owner goes out of scope, on every
// path out, an exception included.
#pragma once

#include <string>

#include "platform/file_stream.h"
#include "platform/os_status.h"

namespace platform {

// (The temporary's name beside a course file: engine::TemporaryNameOf; a
// leftover's removal and a name that cannot be used: platform/refusal.h.)
class TemporaryFile {
 public:
  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  // Closes the file and removes it unless MoveTo committed it (a failed
  // removal is ignored).
  ~TemporaryFile();

  // Creates the fresh file `path`, as OutputFile::CreateNew. On failure
  // nothing is created and nothing will be removed.
  OsStatus Create(const std::string& path);
  // The file to write; its Close reports a failure of the close itself.
  OutputFile& file() { return file_; }
  // The temporary's name; empty until Create succeeded.
  const std::string& path() const { return path_; }
  // Closes the file and renames it to `target`, failing, changing nothing,
  // when `target` exists. Once it has succeeded the file is `target`'s and
  // is no longer removed.
  OsStatus MoveTo(const std::string& target);
  // The same, but an existing `target` is replaced (MoveReplacing).
  OsStatus ReplaceTo(const std::string& target);
  // Closes the file and leaves it under its temporary name, for a later
  // run to put right: the owner no longer removes it.
  void Keep();

 private:
  OutputFile file_;
  std::string path_;  // the name to remove; empty when there is none
};

}  // namespace platform
