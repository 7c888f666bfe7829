// The course's install folder: its marker files and the version marker
// ver.txt.
#pragma once

#include <string>

namespace install {

// The course's default place.
inline constexpr const char kDefaultInstallFolder[] = "C:\\Program Files\\NBR";

// Returns the folder where the course is looked for when none is chosen:
// kDefaultInstallFolder; but where that is no install folder and
// `programFilesX86` + "\NBR" is one, that folder. `programFilesX86` is the
// system's folder for 32-bit programs on a 64-bit Windows (where the
// course's 32-bit installer put it), empty on a system that has none.
std::string DefaultInstallFolder(const std::string& programFilesX86);

// Returns true when folder + "\" + each of ver.txt, cookie.js, default.htm,
// finished.htm, setting.htm and nbr.css exists and is not a folder.
bool CheckInstallFolder(const std::string& folder);

// Returns true when the first line of folder + "\ver.txt" (up to LF or
// CR LF) is exactly "1.0.0" or "1.0.1". Throws platform::IoError when the
// file cannot be opened or read.
bool IsOldVersion(const std::string& folder);

// Returns true when the first line of folder + "\ver.txt" (up to LF or
// CR LF) is exactly "1.0.2", the version that WriteNewVersion writes.
// Throws platform::IoError when the file cannot be opened or read.
bool IsNewVersion(const std::string& folder);

// Replaces folder + "\ver.txt" whole with a file of the five bytes "1.0.2"
// (written beside it, flushed, then renamed over it, keeping its
// attributes): a crash leaves the old ver.txt or the new one, never a part.
// A leftover of the temporary is removed first, read-only or not. Throws
// platform::IoError when it cannot be created, written or replaced
// (read-only, held open by another program for longer than the file
// services wait); a failure on the temporary (its name still taken, say by
// a folder) names it as IoError::temporary.
void WriteNewVersion(const std::string& folder);

// Throws the platform::IoError that WriteNewVersion would raise where, as
// things stand, it could not replace folder + "\ver.txt": its temporary's
// name kept taken (platform::LeftoverRefusal: a folder, a file held without
// delete sharing), or ver.txt refused (platform::ReplacementRefusal:
// read-only, a folder, held open without delete sharing), the error naming
// the file and the system's reason as WriteNewVersion's would. Changes
// nothing. A run that asks it before its first change ends before it, not
// after converting every file.
void ExpectNewVersionWritable(const std::string& folder);

// The name under which KeepOldVersion keeps the old ver.txt: the backup
// rule's name of ver.txt (engine::BackupNameOf).
inline constexpr const char kVersionBackupName[] = "ver_v1_0_0.txt";

// Keeps the text of folder + "\ver.txt" under kVersionBackupName beside it
// (written to a temporary, flushed, then renamed to that name), for an
// undo. Does nothing where that name is taken (the copy of an earlier run
// holds the older text), or where ver.txt holds more than 64 KiB. Throws platform::IoError when ver.txt cannot be
// read or the copy written.
void KeepOldVersion(const std::string& folder);

// Puts the text kept by KeepOldVersion back into folder + "\ver.txt" (as
// WriteNewVersion replaces it: whole, in one rename) and then deletes the
// copy. Returns false, changing nothing, where there is no copy or it holds
// more than 64 KiB. A crash
// leaves the old or the restored ver.txt, and the copy until it is deleted;
// the next call ends the work. Throws platform::IoError when the copy
// cannot be read, ver.txt replaced or the copy deleted.
bool RestoreOldVersion(const std::string& folder);

}  // namespace install
