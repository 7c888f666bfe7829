// File services on POSIX, with the Windows semantics that files.h states.
// Every call on a name goes through posix::Resolve, so that a name in a
// pinned folder is reached relative to the folder's descriptor.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/backend.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/posix/native_path.h"
#include "platform/retry.h"
#include "platform/unique_handle.h"

namespace platform {
namespace {

FileAttributes FromStat(const std::string& name, const struct stat& st,
                        bool leadsToDirectory) {
  FileAttributes attributes = 0;
  if (S_ISLNK(st.st_mode)) {
    attributes |= kAttrReparsePoint;
    if (leadsToDirectory) attributes |= kAttrDirectory;
  } else if (S_ISDIR(st.st_mode)) {
    attributes |= kAttrDirectory;
  } else {
    attributes |= kAttrArchive;
  }
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") attributes |= kAttrHidden;
  if (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0) attributes |= kAttrReadOnly;
  return attributes;
}

std::string BaseName(const std::string& native) {
  std::size_t slash = native.find_last_of('/');
  return slash == std::string::npos ? native : native.substr(slash + 1);
}

OsStatus LastError() { return OsStatus::Error(static_cast<OsErrorCode>(errno)); }

// A directory stream, closed with closedir.
struct DirTraits {
  static DIR* Invalid() { return nullptr; }
  static void Close(DIR* dir) { closedir(dir); }
};
using DirStream = UniqueHandle<DIR*, DirTraits>;

}  // namespace

// POSIX locks are advisory: no other program's open denies a rename or an
// unlink.
bool BackendCalls::DenialMayBeHold(const std::string&, const std::string&) const { return false; }

OsStatus Backend::QueryAttributes(const std::string& path, FileAttributes& attributes) const {
  const posix::NativeEntry native = posix::Resolve(path);
  struct stat st;
  if (fstatat(native.folder, native.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return LastError();
  struct stat target;
  const bool toDirectory = S_ISLNK(st.st_mode) && fstatat(native.folder, native.c_str(), &target, 0) == 0 &&
                           S_ISDIR(target.st_mode);
  attributes = FromStat(BaseName(native.name), st, toDirectory);
  return OsStatus();
}

bool Backend::IsNameTooLong(const std::string& path) const {
  const posix::NativeEntry native = posix::Resolve(path);
  struct stat st;
  return fstatat(native.folder, native.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENAMETOOLONG;
}

OsStatus Backend::SetAttributes(const std::string& path, FileAttributes attributes) const {
  const posix::NativeEntry native = posix::Resolve(path);
  struct stat st;
  if (fstatat(native.folder, native.c_str(), &st, 0) != 0) return LastError();
  mode_t mode = st.st_mode & 07777;
  mode = (attributes & kAttrReadOnly) ? (mode & ~mode_t(0222)) : (mode | S_IWUSR);
  if (fchmodat(native.folder, native.c_str(), mode, 0) != 0) return LastError();
  return OsStatus();
}

OsStatus Backend::ListEntries(const std::string& folder, FileAttributes excluded,
                              std::vector<FolderEntry>& entries) const {
  // A pinned folder is listed through its descriptor (a fresh open of ".",
  // so that each listing starts at the beginning).
  const int pinned = posix::PinnedDescriptorOf(folder);
  const posix::NativeEntry native = posix::Resolve(folder);
  const int opened = pinned >= 0 ? openat(pinned, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                 : openat(native.folder, native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (opened < 0) return LastError();
  DirStream dir(fdopendir(opened));
  if (dir.get() == nullptr) {
    const OsStatus failed = LastError();
    close(opened);
    return failed;
  }
  const int fd = dirfd(dir.get());
  const CodePage codePage = CodePage::Ansi();
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // A name that holds a "\" or ":" would split when joined (a file
    // "\..\x.js" leads to x.js two folders up); the walk cannot use it.
    // The other names that Windows cannot reach as listed (a device, a
    // refused character, a final "." or " ") are held to the same rule, so
    // that a course on a Unix file server is walked as Windows walks it.
    const bool spelled = IsReachableName(name, codePage);
    FileAttributes attributes = 0;
    if ((entry->d_type == DT_REG || entry->d_type == DT_DIR) && (excluded & kAttrReadOnly) == 0) {
      // The listing's own file type spares a stat per entry (the walk's
      // cost); entries then carry no read-only bit, which GetAttributes gives.
      attributes = entry->d_type == DT_DIR ? kAttrDirectory : kAttrArchive;
      if (name[0] == '.') attributes |= kAttrHidden;
    } else {
      struct stat st;
      if (fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      bool toDirectory = false;
      if (S_ISLNK(st.st_mode)) {
        struct stat target;
        toDirectory = fstatat(fd, entry->d_name, &target, 0) == 0 && S_ISDIR(target.st_mode);
      }
      attributes = FromStat(name, st, toDirectory);
    }
    if ((attributes & excluded) == 0) entries.push_back({name, attributes, spelled});
  }
  return OsStatus();
}

namespace backend {

const OsErrorCode kReadOnlyRefused = EACCES;
const OsErrorCode kFolderRefused = EISDIR;

}  // namespace backend

OsStatus Backend::RenameNoReplace(const std::string& from, const std::string& to) const {
  const posix::NativeEntry source = posix::Resolve(from);
  const posix::NativeEntry target = posix::Resolve(to);
  if (renameat2(source.folder, source.c_str(), target.folder, target.c_str(), RENAME_NOREPLACE) == 0) {
    return OsStatus();
  }
  if (errno != EINVAL && errno != ENOSYS) return LastError();
  // A file system without RENAME_NOREPLACE: a hard link refuses an
  // existing name in the same way.
  if (linkat(source.folder, source.c_str(), target.folder, target.c_str(), 0) != 0) return LastError();
  if (unlinkat(source.folder, source.c_str(), 0) != 0) {
    const OsStatus failed = LastError();
    unlinkat(target.folder, target.c_str(), 0);
    return failed;
  }
  return OsStatus();
}

OsStatus Backend::Unlink(const std::string& path) const {
  const posix::NativeEntry native = posix::Resolve(path);
  if (unlinkat(native.folder, native.c_str(), 0) != 0) return LastError();
  return OsStatus();
}

OsStatus Backend::OpenForDeletion(const std::string&) const { return OsStatus(); }

OsStatus Backend::MakeFolder(const std::string& path) const {
  const posix::NativeEntry native = posix::Resolve(path);
  if (mkdirat(native.folder, native.c_str(), 0777) != 0) return LastError();
  return OsStatus();
}

OsStatus Backend::RemoveEmptyFolder(const std::string& path) const {
  const posix::NativeEntry native = posix::Resolve(path);
  if (unlinkat(native.folder, native.c_str(), AT_REMOVEDIR) != 0) return LastError();
  return OsStatus();
}

std::string BackendCalls::TemporaryFolder() const {
  const char* dir = std::getenv("TMPDIR");
  std::string folder = (dir != nullptr && *dir != '\0') ? dir : "/tmp";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace platform
