// Conversion of one course file (.js or .htm): detection of the old
// backslash path handling and the rewrite through the replacement table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/course_names.h"  // BackupNameOf, TemporaryNameOf
#include "engine/run_sink.h"
#include "platform/code_page.h"
#include "platform/file_stream.h"
#include "platform/temporary_file.h"

namespace engine {

// What a course file asks of the update.
enum class FileNeed {
  None,          // it holds no detection pattern
  Update,        // it holds a detection pattern (patterns::kDetected)
  NotPlainFile,  // a link (on Windows any reparse point), or a device such as
                 // "con.js", a pipe (platform::FileError::NotPlainFile):
                 // nothing is read through it, and its Conversion fails it
};

// Returns what the file `path` asks of the update, opening it once: a plain
// byte search for the detection patterns, whose reading stops at the first
// hit.
// Throws platform::IoError when the file cannot be opened or read.
FileNeed NeedOf(const std::string& path);

// Returns true when NeedOf(path) is not FileNeed::None: a file that is no
// plain file counts too, so that its conversion fails it and the walk logs it
// as failed and goes on.
// Throws platform::IoError when the file cannot be opened or read.
bool NeedsUpdate(const std::string& path);

// The refusals of a Conversion that are found before anything is written:
// the file is not converted, nothing is changed, and the update logs it as
// failed (unless its conversion would change no byte). The one list of
// them: Conversion::Write meets them as it goes, the check
// (engine/file_check.h) predicts them without writing, both through the
// rules below (and NeedOf for NotPlainFile).
enum class WriteRefusal {
  None,
  BackupTaken,     // something bears the backup's name: the original could
                   // not be moved there
  NotPlainFile,    // the file is a link (on Windows any reparse point), or a
                   // device, a pipe: nothing is read through it
  NameTooLong,     // the temporary's or the backup's name is longer than the
                   // system accepts (the two are as long)
  TemporaryTaken,  // the temporary's name is taken: a folder, a link, a
                   // leftover that the walk could not remove
};

// Returns BackupTaken when something bears the backup's name of `path`,
// else WriteRefusal::None.
WriteRefusal BackupRefusal(const std::string& path);

// Returns the refusal of the temporary's name of `path` (NameTooLong,
// TemporaryTaken), or WriteRefusal::None:
//   - `created` given, the status of the temporary's create (the update):
//     as platform::NameUnusable tells it, NameTooLong for that condition;
//     None on success and on any other failure (an I/O error);
//   - `created` null (the check, which creates nothing): from the names
//     alone: NameTooLong when either name is past the system's limit
//     (platform::IsNameTooLong), TemporaryTaken when the temporary's name
//     is a folder's (a leftover file the walk removes before the update).
WriteRefusal TemporaryRefusal(const std::string& path, const platform::OsStatus* created);

// How a file is written safely, in two steps, so that one flush can make
// the temporaries of many files durable between them
// (engine/conversion_batch.h): Write converts the file into a fresh
// temporary beside it, which stays open; once its data is durable, Commit
// moves the original to its backup name and the temporary to the
// original's name, and deletes the backup unless `keepBackup` (a failed
// deletion is ignored). Destroyed before Commit, it removes the temporary:
// the file is as it was.
//
// A file is not converted, nothing changed, on a WriteRefusal, or when the
// original cannot be moved to its backup name (the file is in use, access
// is denied). A file whose conversion would change no byte
// (Conversion::changes) is left as it is, whatever its names. A rename or
// deletion that another program's momentary hold refuses is retried first
// (platform/retry.h). Any other failure throws platform::IoError, after
// putting the original content back under its own name; the error names
// the file, and the temporary too when the failure was on that. When the
// original cannot be put back either, the converted text stays under the
// temporary's name for RecoverTemporary.
//
// The temporary is named TemporaryNameOf(path), an extension that the walk
// never treats; a crash can leave it behind, and RecoverTemporary puts that
// right.
class Conversion {
 public:
  // Converts `path` (for which NeedsUpdate answered true) into a fresh
  // temporary beside it; the temporary stays open. Returns false,
  // creating nothing, on a WriteRefusal. A file whose conversion changes
  // no byte (a detection pattern's bytes inside double-byte characters,
  // which no row matches) is in its final form: Write then returns true
  // with changes() false, its temporary removed (and in the cases above, where nothing was
  // written, the file read once to tell), and nothing more is done with
  // it: no rename, no backup, no log line. Throws platform::IoError,
  // naming `path` (and the temporary, when the failure was on that), on
  // any other failure to read or write, leaving the file as it was.
  // `heartbeat` (when given, not owned) beats after each chunk converted.
  // Call it once.
  bool Write(const std::string& path, bool keepBackup, const platform::CodePage& codePage,
             Heartbeat* heartbeat = nullptr);
  // After Write's success: true when the temporary holds a text that
  // differs from the file's, to be committed.
  bool changes() const { return changes_; }
  // The open temporary, to be flushed; its name.
  platform::OutputFile& file() { return temporary_->file(); }
  const std::string& temporaryPath() const { return temporary_->path(); }
  // The bytes written into the temporary.
  std::uint64_t size() const { return size_; }
  // Requires Write's success with changes(), and the temporary's data
  // durable. Closes the temporary and makes the renames and the backup's
  // deletion (unless Write's `keepBackup`): returns false, removing the
  // temporary, when the original cannot be moved to its backup name;
  // throws platform::IoError as above.
  bool Commit();

 private:
  // Where Write found a refusal before writing: true, with changes() false,
  // when the conversion of path_ changes no byte of it; else false.
  bool Settled(const platform::CodePage& codePage);

  std::string path_;
  bool keepBackup_ = false;
  bool changes_ = false;
  std::uint64_t size_ = 0;
  std::unique_ptr<platform::TemporaryFile> temporary_;  // removed unless committed
};

// Puts right the temporary `temporaryPath` (IsTemporaryName of its name)
// left by an interrupted Conversion: when its file's own name is missing
// (the run stopped between the two renames), the temporary takes that name;
// otherwise it is removed, read-only or not. Failures are ignored.
void RecoverTemporary(const std::string& temporaryPath);

}  // namespace engine
