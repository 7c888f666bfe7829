// Conversion of one course file (.js or .htm): detection of the old
// backslash path handling and the rewrite through the replacement table.
#pragma once

#include <string>

#include "engine/run_sink.h"
#include "platform/code_page.h"

namespace engine {

// Returns true when the file holds `indexOf("\\")` or `lastIndexOf("\\")`
// anywhere (a plain byte search; reading stops at the first hit).
// Throws platform::IoError when the file cannot be opened or read.
bool NeedsUpdate(const std::string& path);

// Returns the backup name of `path`: "_v1_0_0" put before the extension
// ("C:\NBR\Index.HTM" gives "C:\NBR\Index_v1_0_0.HTM").
std::string BackupNameOf(const std::string& path);

// Converts the file `path` (for which NeedsUpdate answered true). The
// converted text goes to a fresh temporary file beside it, flushed to disk;
// then the original is moved to its backup name and the temporary takes the
// original's name; the backup is deleted unless `keepBackup` (a failed
// deletion is ignored). Returns false, changing nothing, when the original
// cannot be moved to its backup name (the name is taken, the file is in use,
// access is denied). Throws platform::IoError on any other failure, after
// putting the original content back under its own name.
//
// The temporary is named TemporaryNameOf(path), an extension that the walk
// never treats; a crash can leave it behind, and RecoverTemporary puts that
// right. `heartbeat` (when given, not owned) beats after each chunk written.
bool UpdateFile(const std::string& path, bool keepBackup, const platform::CodePage& codePage,
                Heartbeat* heartbeat = nullptr);

// Returns the name of the temporary file that UpdateFile writes for `path`.
std::string TemporaryNameOf(const std::string& path);

// Returns true when `name` is such a temporary file's name.
bool IsTemporaryName(const std::string& name);

// Puts right the temporary `temporaryPath` left by an interrupted
// UpdateFile: when its file's own name is missing (the run stopped between
// the two renames), the temporary takes that name; otherwise it is removed.
// Failures are ignored.
void RecoverTemporary(const std::string& temporaryPath);

}  // namespace engine
