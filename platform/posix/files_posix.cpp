// File services on POSIX, with the Windows semantics that files.h states.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_seam.h"
#include "platform/files.h"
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

// POSIX locks are advisory and no other program's open blocks a rename or
// an unlink; only a busy resource (EBUSY, ETXTBSY) may free itself.
bool IsMomentaryHold(OsErrorCode code, const std::string&, const std::string&) {
  return code == EBUSY || code == ETXTBSY;
}

FileAttributes GetAttributes(const std::string& path) {
  const std::string native = posix::NativePath(path);
  struct stat st;
  if (lstat(native.c_str(), &st) != 0) return kNoSuchFile;
  struct stat target;
  const bool toDirectory = S_ISLNK(st.st_mode) && stat(native.c_str(), &target) == 0 &&
                           S_ISDIR(target.st_mode);
  return FromStat(BaseName(native), st, toDirectory);
}

OsStatus SetAttributes(const std::string& path, FileAttributes attributes) {
  const std::string native = posix::NativePath(path);
  struct stat st;
  if (stat(native.c_str(), &st) != 0) return LastError();
  mode_t mode = st.st_mode & 07777;
  mode = (attributes & kAttrReadOnly) ? (mode & ~mode_t(0222)) : (mode | S_IWUSR);
  if (chmod(native.c_str(), mode) != 0) return LastError();
  return OsStatus();
}

std::vector<FolderEntry> ListFolder(const std::string& folder, FileAttributes excluded) {
  std::vector<FolderEntry> entries;
  DirStream dir(opendir(posix::NativePath(folder).c_str()));
  if (dir.get() == nullptr) return entries;
  const int fd = dirfd(dir.get());
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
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
    if ((attributes & excluded) == 0) entries.push_back({name, attributes});
  }
  return entries;
}

OsStatus MoveNoReplace(const std::string& from, const std::string& to) {
  return RetryWhileHeld(from, to, [&] {
    return Observed(FileEvent::OnName(FileOperation::Rename, from, to), [&](FileEvent&) {
      const std::string source = posix::NativePath(from);
      const std::string target = posix::NativePath(to);
      if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        return OsStatus();
      }
      if (errno != EINVAL && errno != ENOSYS) return LastError();
      // A file system without RENAME_NOREPLACE: a hard link refuses an
      // existing name in the same way.
      if (link(source.c_str(), target.c_str()) != 0) return LastError();
      if (unlink(source.c_str()) != 0) {
        const OsStatus failed = LastError();
        unlink(target.c_str());
        return failed;
      }
      return OsStatus();
    });
  });
}

OsStatus RemoveFile(const std::string& path) {
  return RetryWhileHeld(path, {}, [&] {
    return Observed(FileEvent::OnName(FileOperation::Remove, path), [&](FileEvent&) {
      const std::string native = posix::NativePath(path);
      struct stat st;
      if (lstat(native.c_str(), &st) != 0) return LastError();
      if (S_ISDIR(st.st_mode)) return OsStatus::Error(EISDIR);
      if (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0) return OsStatus::Error(EACCES);
      if (unlink(native.c_str()) != 0) return LastError();
      return OsStatus();
    });
  });
}

OsStatus CreateFolder(const std::string& path) {
  return Observed(FileEvent::OnName(FileOperation::CreateFolder, path), [&](FileEvent&) {
    if (mkdir(posix::NativePath(path).c_str(), 0777) != 0) return LastError();
    return OsStatus();
  });
}

OsStatus RemoveFolder(const std::string& path) {
  return Observed(FileEvent::OnName(FileOperation::RemoveFolder, path), [&](FileEvent&) {
    if (rmdir(posix::NativePath(path).c_str()) != 0) return LastError();
    return OsStatus();
  });
}

std::string TemporaryFolder() {
  const char* dir = std::getenv("TMPDIR");
  std::string folder = (dir != nullptr && *dir != '\0') ? dir : "/tmp";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace platform
