#include "install/install_folder.h"

#include <cstring>
#include <optional>
#include <string>

#include "engine/course_names.h"
#include "platform/file_reads.h"
#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/io_error.h"
#include "platform/path.h"
#include "platform/replace_file.h"
#include "platform/refusal.h"
#include "platform/temporary_file.h"

namespace install {
namespace {

using platform::IoOperation;
using platform::ThrowIfFailed;

constexpr const char kVersionFile[] = "ver.txt";
constexpr const char* kMarkerFiles[] = {kVersionFile,   "cookie.js",   "default.htm",
                                        "finished.htm", "setting.htm", "nbr.css"};
constexpr const char kNewVersion[] = "1.0.2";
constexpr const char* kOldVersions[] = {"1.0.0", "1.0.1"};
// Every version the marker names is as long as the new one.
constexpr std::size_t kVersionLength = sizeof kNewVersion - 1;
static_assert(std::char_traits<char>::length(kOldVersions[0]) == kVersionLength &&
              std::char_traits<char>::length(kOldVersions[1]) == kVersionLength);
}  // namespace

bool CheckInstallFolder(const std::string& folder) {
  for (const char* name : kMarkerFiles) {
    const platform::FileAttributes attributes = platform::GetAttributes(platform::JoinPath(folder, name));
    if (attributes == platform::kNoSuchFile || (attributes & platform::kAttrDirectory) != 0) return false;
  }
  return true;
}

std::string DefaultInstallFolder(const std::string& programFilesX86) {
  if (programFilesX86.empty() || CheckInstallFolder(kDefaultInstallFolder)) return kDefaultInstallFolder;
  const std::string x86 = platform::JoinPath(programFilesX86, "NBR");
  return CheckInstallFolder(x86) ? x86 : kDefaultInstallFolder;
}

namespace {

// Returns the version that the first line of folder + "\ver.txt" (up to LF
// or CR LF) names, when it is five bytes long; else an empty text.
std::string FirstLineVersion(const std::string& folder) {
  const std::string path = platform::JoinPath(folder, kVersionFile);
  platform::InputFile in;
  ThrowIfFailed(in.Open(path), IoOperation::Open, path);
  // The first line can equal a version only if it is five bytes long, so
  // the first seven bytes decide: the version, then LF, CR LF or the end.
  char head[kVersionLength + 2];
  std::size_t length = 0;
  while (length < sizeof head) {
    const std::size_t got = platform::ReadSome(in, path, head + length, sizeof head - length);
    if (got == 0) break;
    length += got;
  }
  // Only the bytes read are looked at: a shorter file leaves the rest of
  // `head` unset.
  if (length < kVersionLength) return {};
  const bool lineEnds = length == kVersionLength || head[kVersionLength] == '\n' ||
                        (length == kVersionLength + 2 && head[kVersionLength] == '\r' &&
                         head[kVersionLength + 1] == '\n');
  return lineEnds ? std::string(head, kVersionLength) : std::string();
}

}  // namespace

bool IsOldVersion(const std::string& folder) {
  const std::string version = FirstLineVersion(folder);
  for (const char* old : kOldVersions) {
    if (version == old) return true;
  }
  return false;
}

bool IsNewVersion(const std::string& folder) { return FirstLineVersion(folder) == kNewVersion; }

namespace {

// The most that a version marker's copy holds: a ver.txt past it (made by
// hand, or hostile) is not copied, nor a copy past it put back.
constexpr std::size_t kMaxVersionFile = std::size_t(64) << 10;

// Returns the bytes of the version marker `path`; nothing when it holds
// more than kMaxVersionFile bytes, or when `missingIsNothing` and nothing
// bears the name.
std::optional<std::string> ReadSmallFile(const std::string& path, bool missingIsNothing = false) {
  platform::InputFile in;
  const platform::OsStatus opened = in.Open(path);
  if (missingIsNothing && opened.condition() == platform::FileError::Missing) return std::nullopt;
  ThrowIfFailed(opened, IoOperation::Open, path);
  std::string bytes;
  char chunk[4096];
  const bool whole = platform::ReadToEnd(in, path, sizeof chunk, [&] { return chunk; }, [&](std::size_t got) {
    if (bytes.size() + got > kMaxVersionFile) return false;
    bytes.append(chunk, got);
    return true;
  });
  if (!whole) return std::nullopt;
  return bytes;
}

// Writes `bytes` to a fresh temporary beside `path`, flushed, which then
// takes the name `path`: replacing the file there (`replace`), or only
// where the name is free. A leftover of the temporary is removed first.
void WriteWhole(const std::string& path, const std::string& bytes, bool replace) {
  const std::string temporaryPath = engine::TemporaryNameOf(path);
  platform::RemoveLeftover(temporaryPath);  // left by a crash, if any
  platform::TemporaryFile temporary;
  // The failures on the temporary name it: a name still taken (a folder)
  // is what the user has to clear.
  ThrowIfFailed(temporary.Create(temporaryPath), IoOperation::Create, path, temporaryPath);
  platform::OutputFile& out = temporary.file();
  ThrowIfFailed(out.Write(bytes.data(), bytes.size()), IoOperation::Write, path, temporaryPath);
  ThrowIfFailed(out.Flush(), IoOperation::Flush, path, temporaryPath);
  ThrowIfFailed(out.Close(), IoOperation::Write, path, temporaryPath);
  ThrowIfFailed(replace ? temporary.ReplaceTo(path) : temporary.MoveTo(path), IoOperation::Create, path);
}

}  // namespace

// ver.txt is never emptied in place: the five bytes go to a fresh file
// beside it, flushed to the disk, which then replaces ver.txt in one rename.
// Truncating and writing would leave an empty ver.txt after a power loss
// between the two, which the next check reads as "updated already". The
// replacement keeps ver.txt's attributes, and a read-only ver.txt, or one
// held open by another program, still raises the I/O error.
void WriteNewVersion(const std::string& folder) {
  WriteWhole(platform::JoinPath(folder, kVersionFile), kNewVersion, true);
}

void ExpectNewVersionWritable(const std::string& folder) {
  const std::string path = platform::JoinPath(folder, kVersionFile);
  const std::string temporaryPath = engine::TemporaryNameOf(path);
  // As WriteWhole's create of the temporary, and its replacement, fail.
  ThrowIfFailed(platform::LeftoverRefusal(temporaryPath), IoOperation::Create, path, temporaryPath);
  ThrowIfFailed(platform::ReplacementRefusal(path), IoOperation::Create, path);
}

void KeepOldVersion(const std::string& folder) {
  const std::string copy = platform::JoinPath(folder, kVersionBackupName);
  if (platform::GetAttributes(copy) != platform::kNoSuchFile) return;
  const std::optional<std::string> text = ReadSmallFile(platform::JoinPath(folder, kVersionFile));
  if (text) WriteWhole(copy, *text, false);
}

bool RestoreOldVersion(const std::string& folder) {
  const std::string copy = platform::JoinPath(folder, kVersionBackupName);
  // The copy is opened, not asked for its attributes first: a query that
  // fails (a device not ready, another program's hold) answers "no such
  // file", and the undo would end as if there were no copy to restore.
  const std::optional<std::string> text = ReadSmallFile(copy, true);
  if (!text) return false;
  WriteWhole(platform::JoinPath(folder, kVersionFile), *text, true);
  platform::ThrowIfFailed(platform::RemoveFile(copy), IoOperation::Write, copy);
  return true;
}

}  // namespace install
