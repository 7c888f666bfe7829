#include "engine/folder_walk.h"

#include "engine/file_conversion.h"
#include "platform/files.h"
#include "platform/path.h"

namespace engine {
namespace {

using platform::FolderEntry;

bool IsFolder(const FolderEntry& entry) { return (entry.attributes & platform::kAttrDirectory) != 0; }

// Returns true for a name whose extension (from its last ".") is ".js" or
// ".htm", ASCII letters in any case.
bool IsCourseFileName(const std::string& name) {
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos) return false;
  std::string extension = name.substr(dot);
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension == ".js" || extension == ".htm";
}

// Returns true for a backup made by UpdateFile: "_v1_0_0" before the extension.
bool IsBackupName(const std::string& name) {
  static const std::string suffix = "_v1_0_0";
  const std::size_t stem = name.find_last_of('.');
  return stem != std::string::npos && stem >= suffix.size() &&
         name.compare(stem - suffix.size(), suffix.size(), suffix) == 0;
}

// Lists the folder, first putting right any temporary that an interrupted
// conversion left in it.
std::vector<FolderEntry> ListRecovered(const std::string& folder) {
  constexpr platform::FileAttributes kPassedOver = platform::kAttrHidden | platform::kAttrSystem;
  std::vector<FolderEntry> entries = platform::ListFolder(folder, kPassedOver);
  bool recovered = false;
  for (const FolderEntry& entry : entries) {
    if (!IsFolder(entry) && IsTemporaryName(entry.name)) {
      RecoverTemporary(platform::JoinPath(folder, entry.name));
      recovered = true;
    }
  }
  return recovered ? platform::ListFolder(folder, kPassedOver) : entries;
}

}  // namespace

void UpdateFolder(const std::string& folder, int depth, UpdateRun& run) {
  const std::vector<FolderEntry> entries = ListRecovered(folder);

  for (const FolderEntry& entry : entries) {
    if (IsFolder(entry) || !IsCourseFileName(entry.name) || IsBackupName(entry.name)) continue;
    const std::string path = platform::JoinPath(folder, entry.name);
    if (!(run.routines != nullptr ? run.routines->NeedsUpdate(path) : NeedsUpdate(path))) continue;
    if (run.routines != nullptr ? run.routines->UpdateFile(path) : UpdateFile(path, run.keepBackup, run.codePage)) {
      ++run.convertedCount;
      run.log.FileLogged({depth, path, Outcome::Converted, run.convertedCount});
    } else {
      run.log.FileLogged({depth, path, Outcome::Failed, 0});
    }
  }

  for (const FolderEntry& entry : entries) {
    if (!IsFolder(entry) || (entry.attributes & platform::kAttrReparsePoint) != 0) continue;
    UpdateFolder(platform::JoinPath(folder, entry.name), depth + 2, run);
  }
}

}  // namespace engine
