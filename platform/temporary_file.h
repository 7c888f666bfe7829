// A fresh file written under a temporary name, which either takes its final
// name (MoveTo) or is removed when its owner goes out of scope, on every
// path out, an exception included.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_stream.h"
#include "platform/os_status.h"

namespace platform {

// The text that the name of a temporary beside a file appends to the file's
// name ("a.js" gets "a.js.nbrtmp").
inline constexpr std::string_view kTemporarySuffix = ".nbrtmp";

// Returns the name of the temporary beside `path`: `path` + kTemporarySuffix.
std::string TemporaryNameOf(const std::string& path);

// Removes the file `temporaryPath` that an earlier run left under a
// temporary's name, clearing its read-only attribute first: the name is the
// program's own. Fails when the file cannot be removed or the name is not a
// file's (a folder is never removed).
OsStatus RemoveLeftover(const std::string& temporaryPath);

// Returns true when `created`, what TemporaryFile::Create(`name`)
// returned, fails because the name cannot be used: it is past the system's
// limit, or something bears it already. That something may be what the
// attribute query shows (a folder, whose create is refused as denied), or
// what only the create meets: Wine follows a Unix link, so that a dangling
// one reads as nothing (ERROR_FILE_EXISTS). False on success and for any
// other failure, which is an I/O error.
bool NameUnusable(const OsStatus& created, const std::string& name);

// Returns the failure that would keep the name `temporaryPath` taken after
// RemoveLeftover, so that no temporary could be created there, asking what
// RemoveLeftover asks and changing nothing: a folder (the refusal rule,
// the read-only bit aside, which RemoveLeftover clears), or a file that
// another program holds without sharing its deletion (HoldRefusal).
// Success where nothing bears the name or RemoveLeftover would free it.
OsStatus LeftoverRefusal(const std::string& temporaryPath);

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
