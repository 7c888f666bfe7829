// The file services' rules that are the same on both backends: the retries
// around each operation of the table, and the refusals that Windows makes
// (platform/refusal.h), which the POSIX backend and Wine running as root
// would not make.
#include "platform/files.h"

#include "platform/file_table.h"
#include "platform/refusal.h"
#include "platform/retry.h"

namespace platform {

FileAttributes GetAttributes(const std::string& path) {
  FileAttributes attributes = kNoSuchFile;
  const OsStatus queried =
      FileTable::Perform(FileEvent::OnName(FileOperation::Attributes, path),
                         [&](FileEvent&, const Backend& os) { return os.QueryAttributes(path, attributes); });
  // A failed query yields kNoSuchFile whatever the backend left in attributes, so callers cannot
  // tell a missing file from one that could not be queried.
  return queried.ok() ? attributes : kNoSuchFile;
}

bool IsNameTooLong(const std::string& path) {
  bool tooLong = false;
  // The answer leaves through tooLong, not through the status: the seam is told of a successful
  // Attributes operation even when the name is too long. If the seam refuses the operation, the
  // lambda never runs and the result is false.
  FileTable::Perform(FileEvent::OnName(FileOperation::Attributes, path), [&](FileEvent&, const Backend& os) {
    tooLong = os.IsNameTooLong(path);
    return OsStatus();
  });
  return tooLong;
}

OsStatus SetAttributes(const std::string& path, FileAttributes attributes) {
  return FileTable::Perform(FileEvent::OnName(FileOperation::SetAttributes, path),
                            [&](FileEvent&, const Backend& os) { return os.SetAttributes(path, attributes); });
}

OsStatus ListFolderInto(const std::string& folder, FileAttributes excluded, std::vector<FolderEntry>& entries) {
  entries.clear();
  const OsStatus listed =
      FileTable::Perform(FileEvent::OnName(FileOperation::List, folder),
                         [&](FileEvent&, const Backend& os) { return os.ListEntries(folder, excluded, entries); });
  // Drops entries gathered before the failure, so a caller never takes part of a folder for the
  // whole.
  if (!listed.ok()) entries.clear();
  return listed;
}

std::vector<FolderEntry> ListFolder(const std::string& folder, FileAttributes excluded) {
  std::vector<FolderEntry> entries;
  // The status is dropped here: an empty result may mean an empty folder or a failed listing.
  // Callers that must know use ListFolderInto.
  ListFolderInto(folder, excluded, entries);
  return entries;
}

OsStatus MoveNoReplace(const std::string& from, const std::string& to) {
  // The retry wraps Perform, not the reverse: the seam's turn is taken anew for each attempt and
  // not kept by this call between them.
  return RetryWhileHeld(from, to, [&] {
    return FileTable::Perform(FileEvent::OnName(FileOperation::Rename, from, to),
                              [&](FileEvent&, const Backend& os) { return os.RenameNoReplace(from, to); });
  });
}

OsStatus RemoveFile(const std::string& path) {
  return RetryWhileHeld(path, {}, [&] {
    return FileTable::Perform(FileEvent::OnName(FileOperation::Remove, path), [&](FileEvent&, const Backend& os) {
      // The attributes are queried again on each attempt, just before the unlink, so a file that
      // turns read-only between attempts is refused.
      const OsStatus refused = RefuseChange(NameChange::Delete, os.AttributesOrNone(path));
      if (!refused.ok()) return refused;
      return os.Unlink(path);
    });
  });
}

OsStatus CreateFolder(const std::string& path) {
  // Made once, without RetryWhileHeld: a failure goes straight back to the caller, as in
  // RemoveFolder and SetAttributes.
  return FileTable::Perform(FileEvent::OnName(FileOperation::CreateFolder, path),
                            [&](FileEvent&, const Backend& os) { return os.MakeFolder(path); });
}

OsStatus RemoveFolder(const std::string& path) {
  return FileTable::Perform(FileEvent::OnName(FileOperation::RemoveFolder, path),
                            [&](FileEvent&, const Backend& os) { return os.RemoveEmptyFolder(path); });
}

std::string TemporaryFolder() { return FileTable::Call(FileCall::TemporaryFolder).TemporaryFolder(); }

}  // namespace platform
