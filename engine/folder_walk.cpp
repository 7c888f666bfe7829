#include "engine/folder_walk.h"

#include "engine/conversion_batch.h"
#include "engine/course_names.h"
#include "engine/file_conversion.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/pinned_folder.h"

namespace engine {
namespace {

using platform::FolderEntry;

constexpr platform::FileAttributes kPassedOver = platform::kAttrHidden | platform::kAttrSystem;

bool IsFolder(const FolderEntry& entry) { return (entry.attributes & platform::kAttrDirectory) != 0; }

// Lists the folder, first putting right any temporary that an interrupted
// conversion left in it.
std::vector<FolderEntry> ListRecovered(const std::string& folder) {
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

// The walk that UpdateFolder and CheckFolder share: `treat(folder, path,
// depth, spelled)` for each file whose name the walk treats, then each
// subfolder at depth + 2, then `leave(folder)` while it is still pinned. `recover`: put right the temporaries found on the way. Each
// folder is pinned until it and everything below it is done, so that no
// step of the walk in it can be led into another folder; a folder that
// cannot be pinned (a link, a junction, gone) yields nothing.
template <typename Treat, typename Leave>
void Walk(const std::string& folder, int depth, bool recover, Treat& treat, Leave& leave) {
  platform::PinnedFolder pinned;
  if (!pinned.Pin(folder).ok()) return;
  const std::vector<FolderEntry> entries =
      recover ? ListRecovered(folder) : platform::ListFolder(folder, kPassedOver);

  for (const FolderEntry& entry : entries) {
    if (IsFolder(entry) || !IsTreatedName(entry.name)) continue;
    treat(folder, platform::JoinPath(folder, entry.name), depth, entry.spelled);
  }

  for (const FolderEntry& entry : entries) {
    if (!IsFolder(entry) || !entry.spelled || (entry.attributes & platform::kAttrReparsePoint) != 0) continue;
    Walk(platform::JoinPath(folder, entry.name), depth + 2, recover, treat, leave);
  }
  leave(folder);
}

}  // namespace

void UpdateFolder(const std::string& folder, int depth, UpdateRun& run) {
  ConversionBatch batch(run.routines, run.convertedCount, run.log, run.heartbeat, run.limits);
  auto treat = [&batch](const std::string& in, const std::string& path, int fileDepth, bool spelled) {
    batch.Treat(in, path, fileDepth, spelled);
  };
  auto leave = [&batch](const std::string& in) { batch.Leave(in); };
  Walk(folder, depth, true, treat, leave);
  batch.Complete();  // nothing left when `folder` was walked; else it was not pinned
}

void CheckFolder(const std::string& folder, int depth, ProgressSink& log) {
  auto treat = [&log](const std::string&, const std::string& path, int fileDepth, bool spelled) {
    // What an update would fail is logged as failed, not as due.
    if (!spelled) {
      log.FileLogged({fileDepth, path, Outcome::Failed, 0});
      return;
    }
    switch (NeedOf(path)) {
      case FileNeed::NotPlainFile: log.FileLogged({fileDepth, path, Outcome::Failed, 0}); break;
      case FileNeed::Update: log.FileLogged({fileDepth, path, Outcome::Due, 0}); break;
      case FileNeed::None: break;
    }
  };
  auto leave = [](const std::string&) {};
  Walk(folder, depth, false, treat, leave);
}

}  // namespace engine
