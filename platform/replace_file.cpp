// MoveReplacing over the backend's calls. Windows refuses to replace a
// read-only file or a folder (ERROR_ACCESS_DENIED); MoveFileExA under Wine
// running as root and rename(2) would not, so the rule (platform/refusal.h)
// is asked here.
#include "platform/replace_file.h"

#include "platform/backend.h"
#include "platform/file_seam.h"
#include "platform/files.h"
#include "platform/refusal.h"
#include "platform/retry.h"

namespace platform {

OsStatus HoldRefusal(const std::string& path) {
  return RetryWhileHeld(path, {}, [&] {
    return Observed(FileEvent::OnName(FileOperation::Open, path), [&](FileEvent&) {
      if (backend::AttributesOrNone(path) == kNoSuchFile) return OsStatus();
      return backend::OpenForDeletion(path);
    });
  });
}

OsStatus ReplacementRefusal(const std::string& target) {
  const OsStatus refused = RefuseChange(NameChange::Replace, GetAttributes(target));
  return refused.ok() ? HoldRefusal(target) : refused;
}

OsStatus MoveReplacing(const std::string& replacement, const std::string& target) {
  return RetryWhileHeld(replacement, target, [&] {
    return Observed(FileEvent::OnName(FileOperation::Rename, replacement, target, true), [&](FileEvent&) {
      const FileAttributes attributes = backend::AttributesOrNone(target);
      const OsStatus refused = RefuseChange(NameChange::Replace, attributes);
      if (!refused.ok()) return refused;
      if (attributes != kNoSuchFile) {
        const OsStatus carried = backend::CarryAttributes(replacement, target);
        if (!carried.ok()) return carried;
      }
      return backend::RenameReplacing(replacement, target);
    });
  });
}

}  // namespace platform
