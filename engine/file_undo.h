// Taking one conversion back: a course file's backup (`name_v1_0_0.ext`)
// takes the course file's place again, through the protocol of the update
// (a fresh temporary, flushed, then the renames), and only where the course
// file is still the conversion of its backup.
#pragma once

#include <string>

#include "platform/code_page.h"

namespace engine {

// Takes back the conversion of the course file whose backup is
// `backupPath` (IsBackupOfTreatedName of its name; OwnerOfBackup names the
// course file). Returns true when the course file holds the backup's bytes
// and the backup is gone:
//   - where the course file is byte for byte the conversion of the backup
//     under `codePage` (ConversionMatches: untouched since the update), the
//     backup's bytes go to a fresh temporary (TemporaryNameOf of the course
//     file), flushed to disk, which then replaces the course file in one
//     rename keeping its attributes; then the backup is deleted;
//   - where the course file holds the backup's bytes already (an undo that
//     stopped between the rename and the deletion), the backup is deleted.
// Returns false, leaving both as they are, where the course file differs
// (edited since the update, or never converted: nobody's later work is
// overwritten), is missing or is no plain file, where the backup is no
// plain file, where the temporary's name is taken or too long, or where the
// course file cannot be replaced (read-only, held); also where the backup
// cannot be deleted after the swap (read-only): the course file then holds
// its bytes, and the next run deletes it.
// A crash at any point leaves the course file converted or restored, whole;
// a temporary left behind is removed by the walk (RecoverTemporary).
// Throws platform::IoError on any other failure to read or write.
bool UndoFile(const std::string& backupPath, const platform::CodePage& codePage);

}  // namespace engine
