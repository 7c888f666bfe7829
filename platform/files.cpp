// The file services' rules that are the same on both backends: the seam
// and the retries around each call, and the refusals that Windows makes
// (platform/refusal.h), which the POSIX backend and Wine running as root
// would not make.
#include "platform/files.h"

#include "platform/backend.h"
#include "platform/file_seam.h"
#include "platform/refusal.h"
#include "platform/retry.h"

namespace platform {

FileAttributes GetAttributes(const std::string& path) {
  FileAttributes attributes = kNoSuchFile;
  const OsStatus queried = Observed(FileEvent::OnName(FileOperation::Attributes, path),
                                    [&](FileEvent&) { return backend::QueryAttributes(path, attributes); });
  return queried.ok() ? attributes : kNoSuchFile;
}

OsStatus ListFolderInto(const std::string& folder, FileAttributes excluded, std::vector<FolderEntry>& entries) {
  entries.clear();
  const OsStatus listed = Observed(FileEvent::OnName(FileOperation::List, folder),
                                   [&](FileEvent&) { return backend::ListEntries(folder, excluded, entries); });
  if (!listed.ok()) entries.clear();
  return listed;
}

std::vector<FolderEntry> ListFolder(const std::string& folder, FileAttributes excluded) {
  std::vector<FolderEntry> entries;
  ListFolderInto(folder, excluded, entries);
  return entries;
}

OsStatus MoveNoReplace(const std::string& from, const std::string& to) {
  return RetryWhileHeld(from, to, [&] {
    return Observed(FileEvent::OnName(FileOperation::Rename, from, to),
                    [&](FileEvent&) { return backend::RenameNoReplace(from, to); });
  });
}

OsStatus RemoveFile(const std::string& path) {
  return RetryWhileHeld(path, {}, [&] {
    return Observed(FileEvent::OnName(FileOperation::Remove, path), [&](FileEvent&) {
      const OsStatus refused = RefuseChange(NameChange::Delete, backend::AttributesOrNone(path));
      if (!refused.ok()) return refused;
      return backend::Unlink(path);
    });
  });
}

OsStatus CreateFolder(const std::string& path) {
  return Observed(FileEvent::OnName(FileOperation::CreateFolder, path),
                  [&](FileEvent&) { return backend::MakeFolder(path); });
}

OsStatus RemoveFolder(const std::string& path) {
  return Observed(FileEvent::OnName(FileOperation::RemoveFolder, path),
                  [&](FileEvent&) { return backend::RemoveEmptyFolder(path); });
}

}  // namespace platform
