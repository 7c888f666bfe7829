#include "engine/file_check.h"

#include "engine/conversion_compare.h"
#include "engine/course_names.h"
#include "engine/file_conversion.h"
#include "platform/files.h"

namespace engine {

CheckVerdict CheckFile(const std::string& path, const platform::CodePage& codePage) {
  switch (NeedOf(path)) {
    case FileNeed::None: return CheckVerdict::Unchanged;
    case FileNeed::NotPlainFile: return CheckVerdict::Fails;
    case FileNeed::Update: break;
  }
  // A file in its final form is left alone whatever its names, as
  // Conversion::Write leaves it; then the refusals of a Conversion that
  // come before anything is written.
  if (ConversionMatches(path, path, codePage)) return CheckVerdict::Unchanged;
  const std::string backup = BackupNameOf(path);
  const std::string temporary = TemporaryNameOf(path);
  if (platform::GetAttributes(backup) != platform::kNoSuchFile) return CheckVerdict::Fails;
  if (platform::IsNameTooLong(temporary) || platform::IsNameTooLong(backup)) return CheckVerdict::Fails;
  const platform::FileAttributes taken = platform::GetAttributes(temporary);
  if (taken != platform::kNoSuchFile && (taken & platform::kAttrDirectory) != 0) return CheckVerdict::Fails;
  return CheckVerdict::Due;
}

}  // namespace engine
