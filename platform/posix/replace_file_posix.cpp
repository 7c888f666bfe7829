// The calls beneath MoveReplacing on POSIX: rename(2) replaces the target
// atomically; the mode of the replaced file is given to the replacement
// first.
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

#include "platform/backend.h"
#include "platform/posix/native_path.h"

namespace platform {

OsStatus Backend::CarryAttributes(const std::string& replacement, const std::string& target) const {
  const posix::NativeEntry source = posix::Resolve(replacement);
  const posix::NativeEntry native = posix::Resolve(target);
  struct stat st;
  if (fstatat(native.folder, native.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
      fchmodat(source.folder, source.c_str(), st.st_mode & 07777, 0) != 0) {
    return OsStatus::Error(static_cast<OsErrorCode>(errno));
  }
  return OsStatus();
}

OsStatus Backend::RenameReplacing(const std::string& replacement, const std::string& target) const {
  const posix::NativeEntry source = posix::Resolve(replacement);
  const posix::NativeEntry native = posix::Resolve(target);
  if (renameat(source.folder, source.c_str(), native.folder, native.c_str()) != 0) {
    return OsStatus::Error(static_cast<OsErrorCode>(errno));
  }
  return OsStatus();
}

}  // namespace platform
