/*
 * Takes a single file through engine::Conversion: write, flush, commit.
 */
#include "tests/support/reference_update.h"

#include "engine/file_conversion.h"
#include "platform/io_error.h"

namespace nbrtest {

bool ReferenceUpdateFile(const std::string& path, bool keepBackup, const platform::CodePage& codePage,
                         engine::Heartbeat* heartbeat) {
  engine::Conversion conversion;
  if (!conversion.Write(path, keepBackup, codePage, heartbeat)) return false;
  if (!conversion.changes()) return true;  // in its final form already
  // Must come before Commit: a failed flush throws here, and the temporary is then not committed
  // under the file's name.
  platform::ThrowIfFailed(conversion.file().Flush(), platform::IoOperation::Flush, path, conversion.temporaryPath());
  return conversion.Commit();
}

}  // namespace nbrtest
