#include "install/install_folder.h"

#include <cstring>
#include <utility>

#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/io_error.h"
#include "platform/path.h"
#include "platform/replace_file.h"

namespace install {
namespace {

using platform::IoOperation;
using platform::ThrowIfFailed;

constexpr const char* kMarkerFiles[] = {"ver.txt", "cookie.js", "default.htm",
                                        "finished.htm", "setting.htm", "nbr.css"};
constexpr const char kVersionFile[] = "ver.txt";
constexpr const char kNewVersion[] = "1.0.2";
constexpr const char* kOldVersions[] = {"1.0.0", "1.0.1"};
constexpr std::size_t kVersionLength = 5;
// The fresh file that WriteNewVersion fills before it replaces ver.txt: the
// temporary suffix of the course files, so that the walk removes one left
// by a crash as it removes theirs.
constexpr const char kVersionTemporary[] = "ver.txt.nbrtmp";

// Removes a temporary file when it goes out of scope, unless committed.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!committed_) platform::RemoveFile(path_);
  }
  const std::string& path() const { return path_; }
  void Commit() { committed_ = true; }

 private:
  std::string path_;
  bool committed_ = false;
};

}  // namespace

bool CheckInstallFolder(const std::string& folder) {
  for (const char* name : kMarkerFiles) {
    const platform::FileAttributes attributes = platform::GetAttributes(platform::JoinPath(folder, name));
    if (attributes == platform::kNoSuchFile || (attributes & platform::kAttrDirectory) != 0) return false;
  }
  return true;
}

bool IsOldVersion(const std::string& folder) {
  const std::string path = platform::JoinPath(folder, kVersionFile);
  platform::InputFile in;
  ThrowIfFailed(in.Open(path), IoOperation::Open, path);
  // The first line can equal a version only if it is five bytes long, so
  // the first seven bytes decide: the version, then LF, CR LF or the end.
  char head[kVersionLength + 2];
  std::size_t length = 0;
  while (length < sizeof head) {
    std::size_t got = 0;
    ThrowIfFailed(in.Read(head + length, sizeof head - length, got), IoOperation::Read, path);
    if (got == 0) break;
    length += got;
  }
  const bool lineEnds = length == kVersionLength || head[kVersionLength] == '\n' ||
                        (length == kVersionLength + 2 && head[kVersionLength] == '\r' &&
                         head[kVersionLength + 1] == '\n');
  if (length < kVersionLength || !lineEnds) return false;
  for (const char* version : kOldVersions) {
    if (std::memcmp(head, version, kVersionLength) == 0) return true;
  }
  return false;
}

// ver.txt is never emptied in place: the five bytes go to a fresh file
// beside it, flushed to the disk, which then replaces ver.txt in one rename.
// Truncating and writing would leave an empty ver.txt after a power loss
// between the two, which the next check reads as "updated already". The
// replacement keeps ver.txt's attributes, and a read-only ver.txt, or one
// held open by another program, still raises the I/O error.
void WriteNewVersion(const std::string& folder) {
  const std::string path = platform::JoinPath(folder, kVersionFile);
  TemporaryFile temporary(platform::JoinPath(folder, kVersionTemporary));
  platform::RemoveFile(temporary.path());  // left by a crash, if any
  {
    platform::OutputFile out;
    ThrowIfFailed(out.CreateNew(temporary.path()), IoOperation::Create, path);
    ThrowIfFailed(out.Write(kNewVersion, sizeof kNewVersion - 1), IoOperation::Write, path);
    ThrowIfFailed(out.Flush(), IoOperation::Flush, path);
    ThrowIfFailed(out.Close(), IoOperation::Write, path);
  }
  ThrowIfFailed(platform::MoveReplacing(temporary.path(), path), IoOperation::Create, path);
  temporary.Commit();
}

}  // namespace install
