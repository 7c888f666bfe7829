#include "engine/file_undo.h"

#include "engine/conversion_compare.h"
#include "engine/course_names.h"
#include "engine/scratch_buffer.h"
#include "platform/file_reads.h"
#include "platform/files.h"
#include "platform/io_error.h"
#include "platform/refusal.h"
#include "platform/temporary_file.h"

namespace engine {
namespace {

using platform::IoOperation;
using platform::ThrowIfFailed;

// Creates the temporary `name` and copies the bytes of `source` into it,
// flushed to disk and closed. Returns false, creating nothing, when
// `source` is no plain file or the temporary's name is too long or taken.
bool WriteCopy(const std::string& source, const std::string& name, platform::TemporaryFile& target) {
  platform::InputFile in;
  if (!platform::OpenPlainFile(in, source)) return false;
  platform::RemoveLeftover(name);  // a file of the program's own name, if any
  const platform::OsStatus created = target.Create(name);
  if (platform::NameUnusable(created, name)) return false;
  ThrowIfFailed(created, IoOperation::Create, source, name);
  platform::OutputFile& out = target.file();
  char* chunk = ScratchBuffer();
  platform::ReadToEnd(in, source, kChunkSize, [&] { return chunk; }, [&](std::size_t got) {
    ThrowIfFailed(out.Write(chunk, got), IoOperation::Write, source, name);
    return true;
  });
  ThrowIfFailed(out.Flush(), IoOperation::Flush, source, name);
  ThrowIfFailed(out.Close(), IoOperation::Write, source, name);
  return true;
}

bool IsPlainFile(const std::string& path) {
  const platform::FileAttributes attributes = platform::GetAttributes(path);
  return attributes != platform::kNoSuchFile &&
         (attributes & (platform::kAttrDirectory | platform::kAttrReparsePoint)) == 0;
}

}  // namespace

bool UndoFile(const std::string& backupPath, const platform::CodePage& codePage) {
  const std::string path = OwnerOfBackup(backupPath);
  if (!IsPlainFile(path) || !IsPlainFile(backupPath)) return false;
  if (ConversionMatches(backupPath, path, codePage)) {
    platform::TemporaryFile temporary;  // removed on every way out but the replace
    if (!WriteCopy(backupPath, TemporaryNameOf(path), temporary)) return false;
    if (!temporary.ReplaceTo(path).ok()) return false;
  } else if (!FilesEqual(backupPath, path)) {
    return false;
  }
  return platform::RemoveFile(backupPath).ok();
}

}  // namespace engine
