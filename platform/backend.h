// The system calls beneath the file services, one set per backend
// (platform/posix/*_posix.cpp, platform/win32/*_win32.cpp). The rules that
// are the same on every system (the read-only and folder refusals of
// platform/refusal.h, the retries of a momentary hold) live once above
// them, in platform/files.cpp, file_stream.cpp and replace_file.cpp; a
// function here makes its call and reports the system's code, nothing more.
//
// The calls are members of two classes that no one but the table of file
// operations (platform/file_table.h) can make an object of: an operation
// reaches its calls (Backend) only as FileTable::Perform hands them to it,
// under the file seam; the few calls that no seam is told of
// (BackendCalls, platform/file_operations.def says why of each) only
// through FileTable::Call. So nothing above reaches a backend around the
// table: a call without the object does not build.
// Private to platform/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_attributes.h"
#include "platform/file_handle.h"
#include "platform/files.h"
#include "platform/os_status.h"

namespace platform {

class FileTable;

namespace backend {

// The codes with which the shared rules refuse: a write to a read-only
// file (EACCES; ERROR_ACCESS_DENIED), and a file operation on a folder
// (EISDIR; ERROR_ACCESS_DENIED, as DeleteFileA and MoveFileExA answer).
extern const OsErrorCode kReadOnlyRefused;
extern const OsErrorCode kFolderRefused;

}  // namespace backend

// The calls of the operations of platform/file_operations.def.
class Backend {
 public:
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;

  // Sets `attributes` to those of whatever bears `path` (a link is not
  // followed), as files.h's GetAttributes gives them; fails when nothing
  // bears the name or it cannot be queried.
  OsStatus QueryAttributes(const std::string& path, FileAttributes& attributes) const;
  // QueryAttributes' answer, kNoSuchFile where it fails: the check that an
  // operation makes on its own names, part of that operation.
  FileAttributes AttributesOrNone(const std::string& path) const {
    FileAttributes attributes = kNoSuchFile;
    return QueryAttributes(path, attributes).ok() ? attributes : kNoSuchFile;
  }
  // files.h's IsNameTooLong.
  bool IsNameTooLong(const std::string& path) const;
  // files.h's SetAttributes.
  OsStatus SetAttributes(const std::string& path, FileAttributes attributes) const;
  // Appends the entries of folder + "\*.*" to `entries` as files.h's
  // ListFolder lists them; fails when the folder cannot be listed (a failure
  // after the first entries ends the listing there, reported as none).
  OsStatus ListEntries(const std::string& folder, FileAttributes excluded, std::vector<FolderEntry>& entries) const;

  // Opens `path` for reading into `file`: a link (any reparse point) is not
  // followed and anything but a plain disk file is refused (FileError::NotPlainFile).
  OsStatus OpenForReading(FileHandle& file, const std::string& path) const;
  // Reads up to `size` bytes; `got` is 0 at the end of the file.
  OsStatus Read(const FileHandle& file, void* buffer, std::size_t size, std::size_t& got) const;
  // Creates the fresh file `path`, failing when anything bears the name.
  OsStatus CreateExclusive(FileHandle& file, const std::string& path) const;
  // Creates `path` or empties the file of that name (a link is not followed
  // where the system can refuse it).
  OsStatus CreateOrTruncate(FileHandle& file, const std::string& path) const;
  // Writes all `size` bytes, going on after a call that the system cut short;
  // each call asks for at most `longestCall` bytes (0: no limit but the
  // system's), which the file seam sets to cut calls short (FileSeam::LongestWrite).
  OsStatus Write(const FileHandle& file, const void* data, std::size_t size, std::size_t longestCall) const;
  OsStatus Flush(const FileHandle& file) const;
  // Flushes the volume `volume` (BackendCalls::VolumeOf) whole: every
  // file's data written before it and every change of a name reach the
  // disk; `file` is an open file on it.
  OsStatus FlushVolume(const std::string& volume, const FileHandle& file) const;
  // Closes `file` (released from its owner), reporting the close's failure.
  OsStatus Close(std::intptr_t file) const;

  // Renames `from` to `to`, failing when `to` exists.
  OsStatus RenameNoReplace(const std::string& from, const std::string& to) const;
  // Gives the file `replacement` what it keeps of the file `target` (its
  // mode; its hidden, system and archive attributes), when `target` exists.
  OsStatus CarryAttributes(const std::string& replacement, const std::string& target) const;
  // Renames `replacement` onto `target` in one step, replacing it.
  OsStatus RenameReplacing(const std::string& replacement, const std::string& target) const;
  // Deletes the name `path`.
  OsStatus Unlink(const std::string& path) const;
  OsStatus MakeFolder(const std::string& path) const;
  OsStatus RemoveEmptyFolder(const std::string& path) const;
  // Pins the folder `listed` (PinnedFolder::Pin) into `pinned`, releasing
  // the folder that `pinned` held.
  OsStatus Pin(FileHandle& pinned, const std::string& listed) const;
  // Opens the name `path` as its deletion, or a rename onto it, needs it
  // (Windows: DELETE access, sharing everything, a link not followed), and
  // closes it again: fails where another program holds the file without
  // sharing its deletion (ERROR_SHARING_VIOLATION), as that deletion or
  // rename would. POSIX has no such holds: success.
  OsStatus OpenForDeletion(const std::string& path) const;

 private:
  Backend() {}
  friend class FileTable;
};

// The calls that no seam is told of (NBR_FILE_CALL).
class BackendCalls {
 public:
  BackendCalls(const BackendCalls&) = delete;
  BackendCalls& operator=(const BackendCalls&) = delete;

  // The offset at which the next write of `file` lands.
  std::uint64_t Position(const FileHandle& file) const;
  // Returns the name of the volume that the open `file` (named `path`) is on,
  // as Backend::FlushVolume takes it; empty when no flush of the whole
  // volume is possible there (a network share).
  std::string VolumeOf(const FileHandle& file, const std::string& path) const;
  // Returns true when a denied access to `path` (and `other`, when not empty)
  // may be another program's hold: on Windows, a file being deleted while
  // still open is denied to everyone, so a denial counts as a hold unless a
  // name bears the read-only or the directory attribute. False on POSIX.
  bool DenialMayBeHold(const std::string& path, const std::string& other) const;
  // files.h's TemporaryFolder.
  std::string TemporaryFolder() const;
  // Closes `file`, whose owner lets it go (FileTraits::Close).
  void Release(std::intptr_t file) const;

  // The log file's calls (platform/log_file.h), on wide paths: creates
  // `path` or empties the file of that name, for writing, sharing reads;
  // creates the folder `path`; writes all `size` bytes.
  OsStatus CreateSharedForReading(FileHandle& file, const std::wstring& path) const;
  OsStatus MakeFolderWide(const std::wstring& path) const;
  OsStatus WriteLog(const FileHandle& file, const void* data, std::size_t size) const;

 private:
  BackendCalls() {}
  friend class FileTable;
};

}  // namespace platform
