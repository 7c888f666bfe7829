// PinnedFolder::Pin under the file seam, once for both backends.
#include "platform/pinned_folder.h"

#include "platform/file_seam.h"

namespace platform {

OsStatus PinnedFolder::Pin(const std::string& folder) {
  return Observed(FileEvent::OnName(FileOperation::Pin, folder), [&](FileEvent&) { return PinHere(folder); });
}

}  // namespace platform
