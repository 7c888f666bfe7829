#include "engine/folder_walk.h"

#include "engine/course_names.h"
#include "engine/file_conversion.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/pinned_folder.h"

namespace engine {
namespace {

using platform::FolderEntry;

bool IsFolder(const FolderEntry& entry) { return (entry.attributes & platform::kAttrDirectory) != 0; }

// Lists the folder, first putting right any temporary that an interrupted
// conversion left in it.
std::vector<FolderEntry> ListRecovered(const std::string& folder) {
  constexpr platform::FileAttributes kPassedOver = platform::kAttrHidden | platform::kAttrSystem;
  std::vector<FolderEntry> entries = platform::ListFolder(folder, kPassedOver);
  bool recovered = false;
  for (const FolderEntry& entry : entries) {
    if (!IsFolder(entry) && entry.spelled && IsTemporaryName(entry.name)) {
      RecoverTemporary(platform::JoinPath(folder, entry.name));
      recovered = true;
    }
  }
  return recovered ? platform::ListFolder(folder, kPassedOver) : entries;
}

}  // namespace

void UpdateFolder(const std::string& folder, int depth, UpdateRun& run) {
  // Held until the folder and everything below it is done, so that no step
  // of the walk in it can be led into another folder.
  platform::PinnedFolder pinned;
  if (!pinned.Pin(folder).ok()) return;
  const std::vector<FolderEntry> entries = ListRecovered(folder);

  for (const FolderEntry& entry : entries) {
    if (IsFolder(entry) || !IsTreatedName(entry.name)) continue;
    const std::string path = platform::JoinPath(folder, entry.name);
    // A name that the code page cannot spell reaches no file: the file
    // cannot be treated, and is logged as failed under the listing's name.
    if (!entry.spelled) {
      run.log.FileLogged({depth, path, Outcome::Failed, 0});
      continue;
    }
    const bool due = run.routines != nullptr ? run.routines->NeedsUpdate(path) : NeedsUpdate(path);
    if (!due) continue;
    const bool converted = run.routines != nullptr ? run.routines->UpdateFile(path)
                                                   : UpdateFile(path, run.keepBackup, run.codePage);
    if (converted) {
      ++run.convertedCount;
      run.log.FileLogged({depth, path, Outcome::Converted, run.convertedCount});
    } else {
      run.log.FileLogged({depth, path, Outcome::Failed, 0});
    }
  }

  for (const FolderEntry& entry : entries) {
    if (!IsFolder(entry) || !entry.spelled || (entry.attributes & platform::kAttrReparsePoint) != 0) continue;
    UpdateFolder(platform::JoinPath(folder, entry.name), depth + 2, run);
  }
}

}  // namespace engine
