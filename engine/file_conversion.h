// Conversion of one course file (.js or .htm): detection of the old
// backslash path handling and the rewrite through the replacement table.
#pragma once

#include <string>

#include "engine/course_names.h"  // BackupNameOf, TemporaryNameOf
#include "engine/run_sink.h"
#include "platform/code_page.h"

namespace engine {

// What a course file asks of the update.
enum class FileNeed {
  None,          // it holds no detection pattern
  Update,        // it holds `indexOf("\\")` or `lastIndexOf("\\")`
  NotPlainFile,  // a link (on Windows any reparse point), or a device such as
                 // "con.js", a pipe (platform::FileError::NotPlainFile):
                 // nothing is read through it, and UpdateFile fails it
};

// Returns what the file `path` asks of the update, opening it once: a plain
// byte search for the detection patterns, whose reading stops at the first
// hit.
// Throws platform::IoError when the file cannot be opened or read.
FileNeed NeedOf(const std::string& path);

// Returns true when NeedOf(path) is not FileNeed::None: a file that is no
// plain file counts too, so that UpdateFile fails it and the walk logs it
// as failed and goes on.
// Throws platform::IoError when the file cannot be opened or read.
bool NeedsUpdate(const std::string& path);

// Converts the file `path` (for which NeedsUpdate answered true). The
// converted text goes to a fresh temporary file beside it, flushed to disk;
// then the original is moved to its backup name and the temporary takes the
// original's name; the backup is deleted unless `keepBackup` (a failed
// deletion is ignored). Returns false, changing nothing, when the original
// cannot be moved to its backup name (the name is taken, the file is in use,
// access is denied), when it is no plain file (nothing is read through a
// link or from a device), when the temporary's or the backup's name would
// be longer than the system accepts, or when the temporary's name is taken
// (a folder, a leftover that the walk could not remove). A rename or
// deletion that another program's momentary hold refuses is retried first
// (platform/retry.h). Throws platform::IoError on any other failure, after
// putting the original content back under its own name; the error names
// `path`, and the temporary too when the failure was on that. When the
// original cannot be put back either, the converted text stays under the
// temporary's name for RecoverTemporary.
//
// The temporary is named TemporaryNameOf(path), an extension that the walk
// never treats; a crash can leave it behind, and RecoverTemporary puts that
// right. `heartbeat` (when given, not owned) beats after each chunk written.
bool UpdateFile(const std::string& path, bool keepBackup, const platform::CodePage& codePage,
                Heartbeat* heartbeat = nullptr);

// The per-file routines of a run with one backup switch and code page
// throughout: NeedsUpdate and UpdateFile above.
class FixedRoutines : public FileRoutines {
 public:
  // `heartbeat` (when given, not owned) beats while files are converted.
  FixedRoutines(bool keepBackup, const platform::CodePage& codePage, Heartbeat* heartbeat = nullptr)
      : keepBackup_(keepBackup), codePage_(codePage), heartbeat_(heartbeat) {}
  bool NeedsUpdate(const std::string& path) override;
  bool UpdateFile(const std::string& path) override;

 private:
  bool keepBackup_;
  platform::CodePage codePage_;
  Heartbeat* heartbeat_;
};

// Puts right the temporary `temporaryPath` (IsTemporaryName of its name)
// left by an interrupted UpdateFile: when its file's own name is missing
// (the run stopped between the two renames), the temporary takes that name;
// otherwise it is removed, read-only or not. Failures are ignored.
void RecoverTemporary(const std::string& temporaryPath);

}  // namespace engine
