/*
 * Turns the refusal rule into the backend's error codes and applies it to temporaries: a leftover
 * is removed, its removal is foretold without changing anything, and a failed create is sorted
 * into an unusable name or another error.
 */
#include "platform/refusal.h"

#include "platform/file_table.h"
#include "platform/files.h"
#include "platform/replace_file.h"

namespace platform {

OsStatus RefuseChange(NameChange change, FileAttributes attributes) {
  switch (RefusalOf(change, attributes)) {
    case Refusal::ReadOnly: return OsStatus::Error(backend::kReadOnlyRefused);
    case Refusal::Folder: return OsStatus::Error(backend::kFolderRefused);
    case Refusal::None: break;
  }
  return OsStatus();
}

OsStatus RemoveLeftover(const std::string& temporaryPath) {
  // The name is the program's own: the read-only bit that would refuse its
  // deletion is cleared. Anything else (a folder, a link) is RemoveFile's.
  const FileAttributes attributes = GetAttributes(temporaryPath);
  // A read-only folder comes back as Folder and a link as None, so neither has its attributes
  // touched here.
  if (RefusalOf(NameChange::Delete, attributes) == Refusal::ReadOnly) {
    SetAttributes(temporaryPath, attributes & ~kAttrReadOnly);
  }
  return RemoveFile(temporaryPath);
}

OsStatus LeftoverRefusal(const std::string& temporaryPath) {
  const FileAttributes attributes = GetAttributes(temporaryPath);
  // Tested before the mask below, which could turn kNoSuchFile into what looks like real
  // attributes.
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

}  // namespace platform
