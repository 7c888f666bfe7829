// File services with Windows semantics. Paths are the program's own
// Windows-style paths in ANSI bytes ("C:\NBR\a.js"); the POSIX backend turns
// each "\" that starts a character into "/" at the system boundary and maps
// its file types onto Windows attributes:
//   - a directory bears kAttrDirectory;
//   - a name beginning with "." bears kAttrHidden (as Wine reports it);
//   - a symbolic link bears kAttrReparsePoint (with kAttrDirectory when it
//     leads to a directory); nothing bears kAttrSystem;
//   - a file without the owner's write permission bears kAttrReadOnly, and
//     cannot be deleted or overwritten, as on Windows.
// No function here throws: each reports the operating system's error code.
// MoveNoReplace and RemoveFile retry a failure that another program's
// momentary hold on the file makes, for a while (platform/retry.h).
#pragma once

#include <string>
#include <vector>

#include "platform/file_attributes.h"
#include "platform/os_status.h"

namespace platform {

// Returns the attributes of whatever bears `path` (a link is not followed),
// or kNoSuchFile when nothing does or it cannot be queried.
FileAttributes GetAttributes(const std::string& path);

// Returns true when the system refuses `path` as longer than it accepts
// (FileError::NameTooLong: on Windows a path of MAX_PATH bytes or more in
// the ANSI calls, on POSIX a name past NAME_MAX), asked with an attribute
// query as a create of that name would be: nothing is created.
bool IsNameTooLong(const std::string& path);

// Sets the read-only and hidden attributes of `path` to those in
// `attributes`. The POSIX backend honours kAttrReadOnly only.
OsStatus SetAttributes(const std::string& path, FileAttributes attributes);

struct FolderEntry {
  std::string name;
  FileAttributes attributes;
  // False when no call reaches the entry by `name` joined to its folder:
  //   - the system's ANSI code page cannot spell the name (a Hangul name, a
  //     yen sign or an "é" on a code page 932 system): `name` then holds
  //     "?" for each character it lacks, never a look-alike;
  //   - the name would split when joined (IsSingleName: a "\", "/" or ":"
  //     starts a character of it; POSIX names are bytes and may hold them);
  //   - the Windows ANSI calls take it for a device (IsDeviceName: "con.js"),
  //     it holds a character that Windows refuses in names ("f?.js"), or it
  //     ends in "." or " ", which the calls strip ("u.dir.").
  // One rule on both backends (IsReachableName), so that a name is used or
  // refused alike natively and on Windows.
  bool spelled = true;
};

// Lists folder + "\*.*" in the system's order, leaving out "." and "..", and
// every entry that bears any of the attributes in `excluded`. The Win32
// backend reads the wide names and makes each one's ANSI form without best
// fit (FolderEntry::spelled). Returns an
// empty list when the folder cannot be listed. The POSIX backend takes the
// file type from the listing itself, so its entries bear kAttrReadOnly only
// when `excluded` names it (GetAttributes always tells).
std::vector<FolderEntry> ListFolder(const std::string& folder,
                                    FileAttributes excluded);

// ListFolder into `entries` (emptied first), telling why a folder cannot
// be listed: FileError::Missing where it is gone (or no folder).
OsStatus ListFolderInto(const std::string& folder, FileAttributes excluded, std::vector<FolderEntry>& entries);

// Renames `from` to `to`. Fails, changing nothing, when `to` exists.
OsStatus MoveNoReplace(const std::string& from, const std::string& to);

// Deletes the file `path`. Fails on a read-only file and on a folder.
OsStatus RemoveFile(const std::string& path);

// Creates the folder `path`; fails when the name is taken.
OsStatus CreateFolder(const std::string& path);

// Removes the empty folder `path`.
OsStatus RemoveFolder(const std::string& path);

// Returns the system's folder for temporary files, without a final "\".
std::string TemporaryFolder();

}  // namespace platform
