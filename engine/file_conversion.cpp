#include "engine/file_conversion.h"

#include "engine/file_detection.h"
#include "engine/scratch_buffer.h"
#include "engine/stream_converter.h"
#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/io_error.h"
#include "platform/temporary_file.h"

namespace engine {
namespace {

using platform::IoOperation;
using platform::ThrowIfFailed;

// Creates the temporary `target` for `source` and writes the converted text
// of `source` into it, flushed to disk and closed. Returns false, creating
// nothing, when `source` is no plain file (a link, a device), or when the
// temporary's name is longer than the system accepts or is taken (by a
// folder, or by a leftover that could not be removed).
bool WriteConverted(const std::string& source, platform::TemporaryFile& target,
                    const platform::CodePage& codePage, Heartbeat* heartbeat) {
  platform::InputFile in;
  const platform::OsStatus opened = in.Open(source);
  if (opened.condition() == platform::FileError::NotPlainFile) return false;
  ThrowIfFailed(opened, IoOperation::Open, source);
  const std::string name = TemporaryNameOf(source);
  const platform::OsStatus created = target.Create(name);
  if (created.condition() == platform::FileError::NameTooLong) return false;
  if (!created.ok() && platform::GetAttributes(name) != platform::kNoSuchFile) return false;
  ThrowIfFailed(created, IoOperation::Create, source, name);
  platform::OutputFile& out = target.file();
  StreamConverter converter(codePage);
  for (;;) {
    std::size_t got = 0;
    ThrowIfFailed(in.Read(converter.Reserve(kChunkSize), kChunkSize, got), IoOperation::Read, source);
    if (got == 0) break;
    const std::string_view converted = converter.Commit(got);
    ThrowIfFailed(out.Write(converted.data(), converted.size()), IoOperation::Write, source, target.path());
    if (heartbeat != nullptr) heartbeat->Beat();
  }
  const std::string_view rest = converter.Finish();
  ThrowIfFailed(out.Write(rest.data(), rest.size()), IoOperation::Write, source, target.path());
  ThrowIfFailed(out.Flush(), IoOperation::Flush, source, target.path());
  ThrowIfFailed(out.Close(), IoOperation::Write, source, target.path());
  return true;
}

}  // namespace

FileNeed NeedOf(const std::string& path) {
  platform::InputFile in;
  const platform::OsStatus opened = in.Open(path);
  if (opened.condition() == platform::FileError::NotPlainFile) return FileNeed::NotPlainFile;
  ThrowIfFailed(opened, IoOperation::Open, path);
  return FileHoldsDetectionPattern(in, path) ? FileNeed::Update : FileNeed::None;
}

bool NeedsUpdate(const std::string& path) { return NeedOf(path) != FileNeed::None; }

void RecoverTemporary(const std::string& temporaryPath) {
  const std::string own = OwnerOfTemporary(temporaryPath);
  if (platform::GetAttributes(own) == platform::kNoSuchFile) {
    platform::MoveNoReplace(temporaryPath, own);
  } else {
    platform::RemoveLeftover(temporaryPath);
  }
}

bool UpdateFile(const std::string& path, bool keepBackup, const platform::CodePage& codePage,
                Heartbeat* heartbeat) {
  const std::string backup = BackupNameOf(path);
  // A taken backup name makes the rename below fail: no need to convert.
  if (platform::GetAttributes(backup) != platform::kNoSuchFile) return false;
  platform::TemporaryFile temporary;  // removed on every way out but the commit
  // The backup's name is as long as the temporary's: past the system's
  // limit the rename would fail, so the file fails as such a rename does.
  if (!WriteConverted(path, temporary, codePage, heartbeat)) return false;

  if (!platform::MoveNoReplace(path, backup).ok()) return false;
  const platform::OsStatus renamed = temporary.MoveTo(path);
  if (!renamed.ok()) {
    // With the original back in its place the temporary goes; without it,
    // the converted text stays under the temporary's name, which the next
    // run's RecoverTemporary moves into the empty place.
    if (!platform::MoveNoReplace(backup, path).ok()) temporary.Keep();
    ThrowIfFailed(renamed, IoOperation::Rename, path, TemporaryNameOf(path));
  }
  if (!keepBackup) platform::RemoveFile(backup);  // a read-only backup stays
  return true;
}

bool FixedRoutines::NeedsUpdate(const std::string& path) { return engine::NeedsUpdate(path); }

bool FixedRoutines::UpdateFile(const std::string& path) {
  return engine::UpdateFile(path, keepBackup_, codePage_, heartbeat_);
}

}  // namespace engine
