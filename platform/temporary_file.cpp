#include "platform/temporary_file.h"

#include "platform/files.h"
#include "platform/refusal.h"
#include "platform/replace_file.h"

namespace platform {

std::string TemporaryNameOf(const std::string& path) { return path + std::string(kTemporarySuffix); }

OsStatus RemoveLeftover(const std::string& temporaryPath) {
  // The name is the program's own: the read-only bit that would refuse its
  // deletion is cleared. Anything else (a folder, a link) is RemoveFile's.
  const FileAttributes attributes = GetAttributes(temporaryPath);
  if (RefusalOf(NameChange::Delete, attributes) == Refusal::ReadOnly) {
    SetAttributes(temporaryPath, attributes & ~kAttrReadOnly);
  }
  return RemoveFile(temporaryPath);
}

OsStatus LeftoverRefusal(const std::string& temporaryPath) {
  const FileAttributes attributes = GetAttributes(temporaryPath);
  if (attributes == kNoSuchFile) return OsStatus();
  const OsStatus refused = RefuseChange(NameChange::Delete, attributes & ~kAttrReadOnly);
  return refused.ok() ? HoldRefusal(temporaryPath) : refused;
}

bool NameUnusable(const OsStatus& created, const std::string& name) {
  if (created.ok()) return false;
  const FileError condition = created.condition();
  return condition == FileError::NameTooLong || condition == FileError::AlreadyExists ||
         GetAttributes(name) != kNoSuchFile;
}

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
