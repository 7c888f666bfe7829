/*
 * Ties a file to its owner: while path_ is not empty, the destructor deletes that name. Only a
 * successful Create sets it; a successful move or Keep empties it.
 */
#include "platform/temporary_file.h"

#include "platform/files.h"
#include "platform/replace_file.h"

namespace platform {

TemporaryFile::~TemporaryFile() {
  file_.Close();
  if (!path_.empty()) RemoveFile(path_);
}

OsStatus TemporaryFile::Create(const std::string& path) {
  const OsStatus status = file_.CreateNew(path);
  if (status.ok()) path_ = path;
  return status;
}

OsStatus TemporaryFile::MoveTo(const std::string& target) {
  file_.Close();
  const OsStatus status = MoveNoReplace(path_, target);
  if (status.ok()) path_.clear();
  return status;
}

OsStatus TemporaryFile::ReplaceTo(const std::string& target) {
  // Closed first, as Windows refuses to rename a file held open without delete sharing.
  file_.Close();
  const OsStatus status = MoveReplacing(path_, target);
  if (status.ok()) path_.clear();
  return status;
}

void TemporaryFile::Keep() {
  file_.Close();
  path_.clear();
}

}  // namespace platform
