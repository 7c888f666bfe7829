// A folder held in place while the walk works in it, so that whoever can
// write into the course cannot move it away and put a link to another
// folder under its name meanwhile.
//   - Windows: a handle on the folder that shares reading and writing but
//     not deletion, so that the folder cannot be renamed, removed or
//     replaced while it is held; the file services' ANSI paths then keep
//     reaching it.
//   - POSIX: a descriptor of the folder. The system cannot refuse the
//     rename, so the backend makes every call on a name directly in a
//     pinned folder (folder + "\" + name) relative to that descriptor:
//     the call reaches the pinned folder wherever it has been moved.
// Not thread-safe. A pin may outlive the pins of the folders above it (a
// batch of conversions keeps the folders of its files pinned until its
// renames are done, while the walk goes on): the calls on names in it go
// through it all the same.
#pragma once

#include <cstddef>
#include <string>

#include "platform/file_handle.h"
#include "platform/os_status.h"

namespace platform {

class PinnedFolder {
 public:
  PinnedFolder() = default;
  PinnedFolder(const PinnedFolder&) = delete;
  PinnedFolder& operator=(const PinnedFolder&) = delete;
  // Releases the pin.
  ~PinnedFolder();

  // Pins the folder that folder + "\*.*" lists (ListedFolderOf(folder)),
  // without following a link: fails, pinning nothing, when that is no plain
  // folder (a file, a link, a junction or any other reparse point) or cannot
  // be opened.
  OsStatus Pin(const std::string& folder);

 private:
  FileHandle folder_;  // the pinned folder's handle or descriptor
};

// How many files and pinned folders a run may hold open at once beside the
// walk's own pins, its log and its libraries: on POSIX half the process's
// descriptors (RLIMIT_NOFILE's soft limit; 512 of the 1,024 that most
// systems give), at least 16 and at most 4,096; on Windows, whose handles are bounded only by
// memory, 1,024.
std::size_t HandlesToHold();

}  // namespace platform
