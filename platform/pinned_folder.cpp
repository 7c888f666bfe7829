// PinnedFolder::Pin through the table of file operations, once for both
// backends.
#include "platform/pinned_folder.h"

#include "platform/file_table.h"

namespace platform {

OsStatus PinnedFolder::Pin(const std::string& folder) {
  return FileTable::Perform(FileEvent::OnName(FileOperation::Pin, folder),
                            [&](FileEvent&, const Backend& os) { return os.Pin(folder_, folder); });
}

}  // namespace platform
