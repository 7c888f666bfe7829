// The rules for the names of course files, of their backups and of the
// temporaries that a conversion writes: one place for each, used by the
// walk, the conversion, the benchmark driver and the tests.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The text that a backup name puts before the extension.
inline constexpr std::string_view kBackupSuffix = "_v1_0_0";
// The text that the name of a temporary beside a file appends to the file's
// name ("a.js" gets "a.js.nbrtmp", "ver.txt" "ver.txt.nbrtmp").
inline constexpr std::string_view kTemporarySuffix = ".nbrtmp";

// Returns the name of the temporary beside `path`: `path` + kTemporarySuffix.
std::string TemporaryNameOf(const std::string& path);

// Returns true for a name whose extension (from its last ".") is ".js" or
// ".htm", ASCII letters in any case: "A.HTM", "b.Js" and ".htm" are course
// file names; "c.html", "d.jsp" and "noext" are not.
bool IsCourseFileName(std::string_view name);

// Returns the backup name of `path`: kBackupSuffix put before the extension,
// the text from the last "." that stands after the last "\" or ":"
// ("C:\NBR\Index.HTM" gives "C:\NBR\Index_v1_0_0.HTM", "a.min.js" gives
// "a.min_v1_0_0.js"; a path without an extension just gets the suffix).
std::string BackupNameOf(const std::string& path);

// Returns true when `name` (a name without folder) is a backup's name:
// kBackupSuffix just before its last ".". So "a.min_v1_0_0.js" is one and
// "a_v1_0_0.min.js" is not, as BackupNameOf forms them.
bool IsBackupName(std::string_view name);

// Returns the path whose backup `backupPath` is: kBackupSuffix cut from
// before its extension, as BackupNameOf put it there. Requires IsBackupName
// of its last component.
std::string OwnerOfBackup(const std::string& backupPath);

// Returns true when `name` is the backup name of a name that the walk
// treats ("a_v1_0_0.js" of "a.js"): what the undo takes back.
bool IsBackupOfTreatedName(std::string_view name);

// Returns true for a name that the walk treats: a course file name that is
// not a backup's.
bool IsTreatedName(std::string_view name);

// Returns true when `name` is the temporary name of a name that the walk
// treats ("a.js.nbrtmp"); a user's own "notes.txt.nbrtmp" is not one.
bool IsTemporaryName(std::string_view name);

// Returns the path whose temporary `temporaryPath` is (the suffix cut off).
// Requires IsTemporaryName of its last component.
std::string OwnerOfTemporary(const std::string& temporaryPath);

}  // namespace engine
