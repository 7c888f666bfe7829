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

OsStatus MoveNoReplace(const std::string& from, const std::string& to) {
  return RetryWhileHeld(from, to, [&] {
    return Observed(FileEvent::OnName(FileOperation::Rename, from, to),
                    [&](FileEvent&) { return backend::RenameNoReplace(from, to); });
  });
}

OsStatus RemoveFile(const std::string& path) {
  return RetryWhileHeld(path, {}, [&] {
    return Observed(FileEvent::OnName(FileOperation::Remove, path), [&](FileEvent&) {
      const OsStatus refused = RefuseChange(NameChange::Delete, GetAttributes(path));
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
