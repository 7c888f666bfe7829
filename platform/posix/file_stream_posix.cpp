// The calls beneath InputFile and OutputFile on POSIX file descriptors.
#include <cerrno>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/backend.h"
#include "platform/posix/native_path.h"

namespace platform {
namespace {

OsStatus LastError() { return OsStatus::Error(static_cast<OsErrorCode>(errno)); }

int Fd(const FileHandle& file) { return static_cast<int>(file.get()); }

OsStatus OpenInto(FileHandle& file, const std::string& path, int flags) {
  const posix::NativeEntry native = posix::Resolve(path);
  const int fd = openat(native.folder, native.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return LastError();
  file.Reset(fd);
  return OsStatus();
}

}  // namespace

void BackendCalls::Release(std::intptr_t file) const { close(static_cast<int>(file)); }

OsStatus Backend::OpenForReading(FileHandle& file, const std::string& path) const {
  // A link is not followed (ELOOP). O_NONBLOCK keeps the open of a pipe
  // from waiting for a writer, O_NOCTTY a terminal from becoming ours;
  // anything but a regular file is refused then, reading nothing.
  const OsStatus status = OpenInto(file, path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (!status.ok()) return status;
  struct stat st;
  if (fstat(Fd(file), &st) != 0) {
    const OsStatus failed = LastError();
    file.Reset();
    return failed;
  }
  if (!S_ISREG(st.st_mode)) {
    file.Reset();
    // Windows refuses to open a folder as a file; so does this backend.
    return OsStatus::Error(S_ISDIR(st.st_mode) ? EISDIR : ENXIO);
  }
  fcntl(Fd(file), F_SETFL, fcntl(Fd(file), F_GETFL) & ~O_NONBLOCK);
  return status;
}

OsStatus Backend::Read(const FileHandle& file, void* buffer, std::size_t size, std::size_t& got) const {
  got = 0;
  for (;;) {
    const ssize_t n = read(Fd(file), buffer, size);
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return OsStatus();
    }
    if (errno != EINTR) return LastError();
  }
}

OsStatus Backend::CreateExclusive(FileHandle& file, const std::string& path) const {
  return OpenInto(file, path, O_WRONLY | O_CREAT | O_EXCL);
}

OsStatus Backend::CreateOrTruncate(FileHandle& file, const std::string& path) const {
  return OpenInto(file, path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW);
}

std::uint64_t BackendCalls::Position(const FileHandle& file) const {
  return static_cast<std::uint64_t>(lseek(Fd(file), 0, SEEK_CUR));
}

OsStatus Backend::Write(const FileHandle& file, const void* data, std::size_t size, std::size_t longestCall) const {
  const char* bytes = static_cast<const char*>(data);
  std::size_t left = size;
  while (left > 0) {
    const ssize_t n = write(Fd(file), bytes, longestCall != 0 && longestCall < left ? longestCall : left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    bytes += n;
    left -= static_cast<std::size_t>(n);
  }
  return OsStatus();
}

OsStatus Backend::Flush(const FileHandle& file) const {
  if (fsync(Fd(file)) != 0) return LastError();
  return OsStatus();
}

std::string BackendCalls::VolumeOf(const FileHandle& file, const std::string&) const {
  struct stat st;
  if (fstat(Fd(file), &st) != 0) return {};
  return "device " + std::to_string(static_cast<unsigned long long>(st.st_dev));
}

// The batch flush rests on syncfs: it returns once every dirty page and
// every metadata change of the file system is written and (ext4, XFS,
// btrfs with barriers) the disk's cache flushed, and since Linux 5.8 it
// reports a write-back error met since the descriptor was opened. Which
// file met it is then found by each file's fsync (the fallback), whose
// own error cursor syncfs leaves untouched. Each file's write-back is
// left to syncfs: starting it early with sync_file_range, file by file,
// cost more than it saved (docs/benchmarks.md, "Durable runs").
OsStatus Backend::FlushVolume(const std::string&, const FileHandle& file) const {
#ifdef __linux__
  if (syncfs(Fd(file)) != 0) return LastError();
  return OsStatus();
#else
  (void)file;
  return OsStatus::Error(ENOSYS);
#endif
}

OsStatus Backend::Close(std::intptr_t file) const {
  if (close(static_cast<int>(file)) != 0) return LastError();
  return OsStatus();
}

}  // namespace platform
