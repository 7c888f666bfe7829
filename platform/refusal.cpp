#include "platform/refusal.h"

#include "platform/file_table.h"

namespace platform {

OsStatus RefuseChange(NameChange change, FileAttributes attributes) {
  switch (RefusalOf(change, attributes)) {
    case Refusal::ReadOnly: return OsStatus::Error(backend::kReadOnlyRefused);
    case Refusal::Folder: return OsStatus::Error(backend::kFolderRefused);
    case Refusal::None: break;
  }
  return OsStatus();
}

}  // namespace platform
