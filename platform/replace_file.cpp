// MoveReplacing over the backend's calls. Windows refuses to replace a
// read-only file or a folder (ERROR_ACCESS_DENIED); MoveFileExA under Wine
// running as root and rename(2) would not, so the rule is made here.
#include "platform/replace_file.h"

#include "platform/backend.h"
#include "platform/file_seam.h"
#include "platform/files.h"
#include "platform/retry.h"

namespace platform {

OsStatus MoveReplacing(const std::string& replacement, const std::string& target) {
  return RetryWhileHeld(replacement, target, [&] {
    return Observed(FileEvent::OnName(FileOperation::Rename, replacement, target, true), [&](FileEvent&) {
      const FileAttributes attributes = backend::AttributesOrNone(target);
      if (attributes != kNoSuchFile) {
        if ((attributes & kAttrDirectory) != 0 && (attributes & kAttrReparsePoint) == 0) {
          return OsStatus::Error(backend::kFolderRefused);
        }
        if ((attributes & kAttrReadOnly) != 0) return OsStatus::Error(backend::kReadOnlyRefused);
        const OsStatus carried = backend::CarryAttributes(replacement, target);
        if (!carried.ok()) return carried;
      }
      return backend::RenameReplacing(replacement, target);
    });
  });
}

}  // namespace platform
