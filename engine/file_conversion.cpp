#include "engine/file_conversion.h"

#include "engine/scratch_buffer.h"
#include "engine/stream_converter.h"
#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/io_error.h"

namespace engine {
namespace {

using platform::IoOperation;
using platform::ThrowIfFailed;

constexpr const char kBackupSuffix[] = "_v1_0_0";
constexpr const char kTemporarySuffix[] = ".nbrtmp";

// Returns where the extension of `path` begins: its last "." after the last
// "\" or ":", or the path's length when there is none.
std::size_t ExtensionStart(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t separator = path.find_last_of("\\:");
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) {
    return path.size();
  }
  return dot;
}

// Writes the converted text of `source` into the fresh file `target`,
// flushed to disk. On failure the partial target is removed.
void WriteConverted(const std::string& source, const std::string& target,
                    const platform::CodePage& codePage, Heartbeat* heartbeat) {
  platform::InputFile in;
  ThrowIfFailed(in.Open(source), IoOperation::Open, source);
  platform::OutputFile out;
  ThrowIfFailed(out.CreateNew(target), IoOperation::Create, target);
  try {
    StreamConverter converter(codePage);
    for (;;) {
      std::size_t got = 0;
      ThrowIfFailed(in.Read(converter.Reserve(kChunkSize), kChunkSize, got), IoOperation::Read, source);
      if (got == 0) break;
      const std::string_view converted = converter.Commit(got);
      ThrowIfFailed(out.Write(converted.data(), converted.size()), IoOperation::Write, target);
      if (heartbeat != nullptr) heartbeat->Beat();
    }
    const std::string_view rest = converter.Finish();
    ThrowIfFailed(out.Write(rest.data(), rest.size()), IoOperation::Write, target);
    ThrowIfFailed(out.Flush(), IoOperation::Flush, target);
    ThrowIfFailed(out.Close(), IoOperation::Write, target);
  } catch (...) {
    out.Close();
    platform::RemoveFile(target);
    throw;
  }
}

}  // namespace

bool NeedsUpdate(const std::string& path) {
  platform::InputFile in;
  ThrowIfFailed(in.Open(path), IoOperation::Open, path);
  DetectionScanner scanner;
  char* chunk = ScratchBuffer();
  for (;;) {
    std::size_t got = 0;
    ThrowIfFailed(in.Read(chunk, kChunkSize, got), IoOperation::Read, path);
    if (got == 0) return false;
    if (scanner.Feed(chunk, got)) return true;
  }
}

std::string BackupNameOf(const std::string& path) {
  const std::size_t extension = ExtensionStart(path);
  return path.substr(0, extension) + kBackupSuffix + path.substr(extension);
}

std::string TemporaryNameOf(const std::string& path) { return path + kTemporarySuffix; }

bool IsTemporaryName(const std::string& name) {
  const std::size_t suffix = sizeof kTemporarySuffix - 1;
  return name.size() > suffix && name.compare(name.size() - suffix, suffix, kTemporarySuffix) == 0;
}

void RecoverTemporary(const std::string& temporaryPath) {
  const std::string own = temporaryPath.substr(0, temporaryPath.size() - (sizeof kTemporarySuffix - 1));
  if (platform::GetAttributes(own) == platform::kNoSuchFile) {
    platform::MoveNoReplace(temporaryPath, own);
  } else {
    platform::RemoveFile(temporaryPath);
  }
}

bool UpdateFile(const std::string& path, bool keepBackup, const platform::CodePage& codePage,
                Heartbeat* heartbeat) {
  const std::string backup = BackupNameOf(path);
  const std::string temporary = TemporaryNameOf(path);
  // A taken backup name makes the rename below fail: no need to convert.
  if (platform::GetAttributes(backup) != platform::kNoSuchFile) return false;
  WriteConverted(path, temporary, codePage, heartbeat);

  if (!platform::MoveNoReplace(path, backup).ok()) {
    platform::RemoveFile(temporary);
    return false;
  }
  const platform::OsStatus renamed = platform::MoveNoReplace(temporary, path);
  if (!renamed.ok()) {
    platform::MoveNoReplace(backup, path);
    platform::RemoveFile(temporary);
    ThrowIfFailed(renamed, IoOperation::Rename, temporary);
  }
  if (!keepBackup) platform::RemoveFile(backup);  // a read-only backup stays
  return true;
}

}  // namespace engine
