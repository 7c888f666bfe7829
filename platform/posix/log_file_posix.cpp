// The log file's calls on POSIX: the wide path in UTF-8, "\" as "/".
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/backend.h"
#include "platform/text.h"

namespace platform {
namespace {

std::string NativeOf(const std::wstring& path) {
  std::string native = WideToUtf8(path);
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return native;
}

}  // namespace

// A link in the log's place is not followed (O_NOFOLLOW), as
// OutputFile::CreateOrTruncate does; a POSIX file is readable while open.
OsStatus BackendCalls::CreateSharedForReading(FileHandle& file, const std::wstring& path) const {
  const int fd = open(NativeOf(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return OsStatus::Error(static_cast<OsErrorCode>(errno));
  file.Reset(fd);
  return OsStatus();
}

OsStatus BackendCalls::MakeFolderWide(const std::wstring& path) const {
  if (mkdir(NativeOf(path).c_str(), 0777) != 0) return OsStatus::Error(static_cast<OsErrorCode>(errno));
  return OsStatus();
}

}  // namespace platform
