#include "engine/file_check.h"

#include "engine/conversion_compare.h"
#include "engine/file_conversion.h"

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
  if (BackupRefusal(path) != WriteRefusal::None || TemporaryRefusal(path, nullptr) != WriteRefusal::None) {
    return CheckVerdict::Fails;
  }
  return CheckVerdict::Due;
}

}  // namespace engine
