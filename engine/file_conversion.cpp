#include "engine/file_conversion.h"

#include "engine/conversion_compare.h"
#include "engine/conversion_stream.h"
#include "engine/file_detection.h"
#include "engine/stream_converter.h"
#include "platform/file_reads.h"
#include "platform/files.h"
#include "platform/io_error.h"
#include "platform/refusal.h"
#include "platform/temporary_file.h"

namespace engine {
namespace {

using platform::IoOperation;
using platform::ThrowIfFailed;

}  // namespace

FileNeed NeedOf(const std::string& path) {
  platform::InputFile in;
  if (!platform::OpenPlainFile(in, path)) return FileNeed::NotPlainFile;
  return FileHoldsDetectionPattern(in, path) ? FileNeed::Update : FileNeed::None;
}

WriteRefusal BackupRefusal(const std::string& path) {
  return platform::GetAttributes(BackupNameOf(path)) != platform::kNoSuchFile ? WriteRefusal::BackupTaken
                                                                               : WriteRefusal::None;
}

WriteRefusal TemporaryRefusal(const std::string& path, const platform::OsStatus* created) {
  const std::string name = TemporaryNameOf(path);
  if (created != nullptr) {
    if (!platform::NameUnusable(*created, name)) return WriteRefusal::None;
    return created->condition() == platform::FileError::NameTooLong ? WriteRefusal::NameTooLong
                                                                     : WriteRefusal::TemporaryTaken;
  }
  if (platform::IsNameTooLong(name) || platform::IsNameTooLong(BackupNameOf(path))) return WriteRefusal::NameTooLong;
  const platform::FileAttributes taken = platform::GetAttributes(name);
  if (taken != platform::kNoSuchFile && (taken & platform::kAttrDirectory) != 0) return WriteRefusal::TemporaryTaken;
  return WriteRefusal::None;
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

bool Conversion::Write(const std::string& path, bool keepBackup, const platform::CodePage& codePage,
                       Heartbeat* heartbeat) {
  path_ = path;
  keepBackup_ = keepBackup;
  // A taken backup name makes the rename in Commit fail: no need to convert.
  if (BackupRefusal(path) != WriteRefusal::None) return Settled(codePage);
  platform::InputFile in;
  if (!platform::OpenPlainFile(in, path)) return false;
  // The backup's name is as long as the temporary's: past the system's
  // limit the rename would fail, so the file fails as such a rename does.
  const std::string name = TemporaryNameOf(path);
  temporary_ = std::make_unique<platform::TemporaryFile>();
  const platform::OsStatus created = temporary_->Create(name);
  if (TemporaryRefusal(path, &created) != WriteRefusal::None) {
    in.Close();
    return Settled(codePage);
  }
  ThrowIfFailed(created, IoOperation::Create, path, name);
  platform::OutputFile& out = temporary_->file();
  StreamConverter converter(codePage);
  ConvertStream(
      in, path, converter,
      [&](std::string_view converted) {
        ThrowIfFailed(out.Write(converted.data(), converted.size()), IoOperation::Write, path, name);
        size_ += converted.size();
      },
      heartbeat);
  changes_ = converter.changed();
  if (!changes_) temporary_.reset();  // already in its final form: nothing is renamed, nothing backed up
  return true;
}

bool Conversion::Settled(const platform::CodePage& codePage) {
  temporary_.reset();
  changes_ = false;
  return ConversionMatches(path_, path_, codePage);
}

bool Conversion::Commit() {
  ThrowIfFailed(temporary_->file().Close(), IoOperation::Write, path_, temporary_->path());
  const std::string backup = BackupNameOf(path_);
  if (!platform::MoveNoReplace(path_, backup).ok()) {
    temporary_.reset();
    return false;
  }
  const platform::OsStatus renamed = temporary_->MoveTo(path_);
  if (!renamed.ok()) {
    // With the original back in its place the temporary goes; without it,
    // the converted text stays under the temporary's name, which the next
    // run's RecoverTemporary moves into the empty place.
    if (!platform::MoveNoReplace(backup, path_).ok()) temporary_->Keep();
    ThrowIfFailed(renamed, IoOperation::Rename, path_, TemporaryNameOf(path_));
  }
  if (!keepBackup_) platform::RemoveFile(backup);  // a read-only backup stays
  return true;
}

}  // namespace engine
