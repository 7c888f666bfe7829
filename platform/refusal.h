// The refusals that Windows makes of a change to a name that something
// bears already: a read-only file is neither deleted, replaced nor
// overwritten, and a folder is no file (ERROR_ACCESS_DENIED). The POSIX
// backend and Wine running as root would make the change, so each file
// service that changes a name asks this rule first, with the name's
// attributes (as GetAttributes gives them, not following a link).
#pragma once

#include <string>

#include "platform/file_attributes.h"
#include "platform/os_status.h"

namespace platform {

// What a file service is about to do to a name.
enum class NameChange {
  Delete,     // the name goes (RemoveFile)
  Overwrite,  // the file of that name is emptied and written (OutputFile::CreateOrTruncate)
  Replace,    // another file is renamed onto the name (MoveReplacing)
};

// Why a change is refused.
enum class Refusal { None, ReadOnly, Folder };

// Returns why `change` of a name that bears `attributes` (kNoSuchFile:
// nothing does) is refused, or Refusal::None when the system is to be asked:
//   - a folder is refused (a read-only one as a folder), but a link to one
//     (a reparse point) is not: the change is to the link;
//   - Overwrite leaves a folder to the system, which refuses to open one
//     for writing on every backend (EISDIR; ERROR_ACCESS_DENIED);
//   - a read-only name is refused, but Delete passes a link over whatever
//     it bears: deleting a link leaves what it leads to alone. (A POSIX link
//     bears no read-only bit; the Win32 backend refuses a Unix link itself.)
constexpr Refusal RefusalOf(NameChange change, FileAttributes attributes) {
  if (attributes == kNoSuchFile) return Refusal::None;
  const bool link = (attributes & kAttrReparsePoint) != 0;
  const bool folder = (attributes & kAttrDirectory) != 0;
  if (change == NameChange::Delete && link) return Refusal::None;
  if (change == NameChange::Overwrite && folder) return Refusal::None;
  if (folder && !link) return Refusal::Folder;
  if ((attributes & kAttrReadOnly) != 0) return Refusal::ReadOnly;
  return Refusal::None;
}

// Returns the failure with which a file service refuses `change` of a name
// that bears `attributes` (the backend's code for RefusalOf: EACCES or
// EISDIR; ERROR_ACCESS_DENIED), or success when it is not refused.
OsStatus RefuseChange(NameChange change, FileAttributes attributes);

// Removes the file `temporaryPath` that an earlier run left under a
// temporary's name, clearing its read-only attribute first: the name is the
// program's own. Fails when the file cannot be removed or the name is not a
// file's (a folder is never removed).
OsStatus RemoveLeftover(const std::string& temporaryPath);

// Returns the failure that would keep the name `temporaryPath` taken after
// RemoveLeftover, so that no temporary could be created there, asking what
// RemoveLeftover asks and changing nothing: a folder (the refusal rule,
// the read-only bit aside, which RemoveLeftover clears), or a file that
// another program holds without sharing its deletion (HoldRefusal).
// Success where nothing bears the name or RemoveLeftover would free it.
OsStatus LeftoverRefusal(const std::string& temporaryPath);

// Returns true when `created`, what the create of the fresh file `name`
// (TemporaryFile::Create) returned, fails because the name cannot be used:
// it is past the system's limit, or something bears it already. That
// something may be what the attribute query shows (a folder, whose create
// is refused as denied), or what only the create meets: Wine follows a
// Unix link, so that a dangling one reads as nothing (ERROR_FILE_EXISTS).
// False on success and for any other failure, which is an I/O error.
bool NameUnusable(const OsStatus& created, const std::string& name);

}  // namespace platform
