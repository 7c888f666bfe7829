// MoveReplacing on POSIX: rename(2) replaces the target atomically; the mode
// of the replaced file is given to the replacement first.
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

#include "platform/file_seam.h"
#include "platform/posix/native_path.h"
#include "platform/replace_file.h"
#include "platform/retry.h"

namespace platform {

OsStatus MoveReplacing(const std::string& replacement, const std::string& target) {
  return RetryWhileHeld(replacement, target, [&] {
    return Observed(FileEvent::OnName(FileOperation::Rename, replacement, target, true), [&](FileEvent&) {
      const posix::NativeEntry source = posix::Resolve(replacement);
      const posix::NativeEntry native = posix::Resolve(target);
      struct stat st;
      if (fstatat(native.folder, native.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(st.st_mode)) return OsStatus::Error(EISDIR);
        if (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0) return OsStatus::Error(EACCES);
        if (S_ISREG(st.st_mode) && fchmodat(source.folder, source.c_str(), st.st_mode & 07777, 0) != 0) {
          return OsStatus::Error(static_cast<OsErrorCode>(errno));
        }
      }
      if (renameat(source.folder, source.c_str(), native.folder, native.c_str()) != 0) {
        return OsStatus::Error(static_cast<OsErrorCode>(errno));
      }
      return OsStatus();
    });
  });
}

}  // namespace platform
