// Byte-exact file input and output on POSIX file descriptors.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_seam.h"
#include "platform/file_stream.h"
#include "platform/posix/native_path.h"
#include "platform/retry.h"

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

void FileTraits::Close(std::intptr_t file) { close(static_cast<int>(file)); }

OsStatus InputFile::Open(const std::string& path) {
  return Observed(FileEvent::OnName(FileOperation::Open, path), [&](FileEvent& event) {
    // A link is not followed (ELOOP). O_NONBLOCK keeps the open of a pipe
    // from waiting for a writer, O_NOCTTY a terminal from becoming ours;
    // anything but a regular file is refused then, reading nothing.
    const OsStatus status = OpenInto(file_, path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (!status.ok()) return status;
    struct stat st;
    if (fstat(Fd(file_), &st) != 0) {
      const OsStatus failed = LastError();
      file_.Reset();
      return failed;
    }
    if (!S_ISREG(st.st_mode)) {
      file_.Reset();
      // Windows refuses to open a folder as a file; so does this backend.
      return OsStatus::Error(S_ISDIR(st.st_mode) ? EISDIR : ENXIO);
    }
    fcntl(Fd(file_), F_SETFL, fcntl(Fd(file_), F_GETFL) & ~O_NONBLOCK);
    event.handle = file_.get();
    return status;
  });
}

OsStatus InputFile::Read(void* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  for (;;) {
    const ssize_t n = read(Fd(file_), buffer, size);
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return OsStatus();
    }
    if (errno != EINTR) return LastError();
  }
}

OsStatus OutputFile::CreateNew(const std::string& path) {
  return RetryWhileHeld(path, {}, [&] {
    return Observed(FileEvent::OnName(FileOperation::Create, path), [&](FileEvent& event) {
      const OsStatus status = OpenInto(file_, path, O_WRONLY | O_CREAT | O_EXCL);
      event.handle = file_.get();
      return status;
    });
  });
}

OsStatus OutputFile::CreateOrTruncate(const std::string& path) {
  return Observed(FileEvent::OnName(FileOperation::CreateOrTruncate, path), [&](FileEvent& event) {
    struct stat st;
    const posix::NativeEntry native = posix::Resolve(path);
    if (fstatat(native.folder, native.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        (st.st_mode & S_IWUSR) == 0) {
      return OsStatus::Error(EACCES);
    }
    const OsStatus status = OpenInto(file_, path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW);
    event.handle = file_.get();
    return status;
  });
}

OsStatus OutputFile::Write(const void* data, std::size_t size) {
  FileEvent event = FileEvent::OnHandle(FileOperation::Write, file_.get());
  event.data = data;
  event.size = size;
  if (CurrentFileSeam() != nullptr) event.offset = static_cast<std::uint64_t>(lseek(Fd(file_), 0, SEEK_CUR));
  return Observed(event, [&](FileEvent&) {
    const char* bytes = static_cast<const char*>(data);
    std::size_t left = size;
    while (left > 0) {
      const ssize_t n = write(Fd(file_), bytes, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        return LastError();
      }
      bytes += n;
      left -= static_cast<std::size_t>(n);
    }
    return OsStatus();
  });
}

OsStatus OutputFile::Flush() {
  return Observed(FileEvent::OnHandle(FileOperation::Flush, file_.get()), [&](FileEvent&) {
    if (fsync(Fd(file_)) != 0) return LastError();
    return OsStatus();
  });
}

OsStatus OutputFile::Close() {
  if (!file_.valid()) return OsStatus();
  return Observed(FileEvent::OnHandle(FileOperation::Close, file_.get()), [&](FileEvent&) {
    const int fd = static_cast<int>(file_.Release());
    if (close(fd) != 0) return LastError();
    return OsStatus();
  });
}

}  // namespace platform
