// MoveReplacing through the table of file operations. Windows refuses to replace a
// read-only file or a folder (ERROR_ACCESS_DENIED); MoveFileExA under Wine
// running as root and rename(2) would not, so the rule (platform/refusal.h)
// is asked here.
#include "platform/replace_file.h"

#include "platform/file_table.h"
#include "platform/files.h"
#include "platform/refusal.h"
#include "platform/retry.h"

namespace platform {

OsStatus HoldRefusal(const std::string& path) {
  return RetryWhileHeld(path, {}, [&] {
    return FileTable::Perform(FileEvent::OnName(FileOperation::Open, path), [&](FileEvent&, const Backend& os) {
      if (os.AttributesOrNone(path) == kNoSuchFile) return OsStatus();
      return os.OpenForDeletion(path);
    });
  });
}

OsStatus ReplacementRefusal(const std::string& target) {
  const OsStatus refused = RefuseChange(NameChange::Replace, GetAttributes(target));
  return refused.ok() ? HoldRefusal(target) : refused;
}

OsStatus MoveReplacing(const std::string& replacement, const std::string& target) {
  return RetryWhileHeld(replacement, target, [&] {
    const FileEvent event = FileEvent::OnName(FileOperation::Rename, replacement, target, true);
    return FileTable::Perform(event, [&](FileEvent&, const Backend& os) {
      const FileAttributes attributes = os.AttributesOrNone(target);
      const OsStatus refused = RefuseChange(NameChange::Replace, attributes);
      if (!refused.ok()) return refused;
      if (attributes != kNoSuchFile) {
        const OsStatus carried = os.CarryAttributes(replacement, target);
        if (!carried.ok()) return carried;
      }
      return os.RenameReplacing(replacement, target);
    });
  });
}

}  // namespace platform
