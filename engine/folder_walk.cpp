#include "engine/folder_walk.h"

#include <memory>

#include "engine/conversion_batch.h"
#include "engine/course_names.h"
#include "engine/file_check.h"
#include "engine/file_conversion.h"
#include "engine/file_undo.h"
#include "engine/folder_names.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/pinned_folder.h"

namespace engine {
namespace {

using platform::FolderEntry;

constexpr platform::FileAttributes kPassedOver = platform::kAttrHidden | platform::kAttrSystem;

bool IsFolder(const FolderEntry& entry) { return (entry.attributes & platform::kAttrDirectory) != 0; }

bool IsPassedOver(const FolderEntry& entry) { return (entry.attributes & kPassedOver) != 0; }

// Lists the whole folder into `entries`, hidden and system entries too
// (which the walk passes over, but which an update's renames may meet),
// first putting right any temporary that an interrupted conversion left in
// it.
platform::OsStatus ListRecovered(const std::string& folder, std::vector<FolderEntry>& entries) {
  const platform::OsStatus listed = platform::ListFolderInto(folder, 0, entries);
  if (!listed.ok()) return listed;
  bool recovered = false;
  for (const FolderEntry& entry : entries) {
    if (!IsFolder(entry) && !IsPassedOver(entry) && entry.spelled && IsTemporaryName(entry.name)) {
      RecoverTemporary(platform::JoinPath(folder, entry.name));
      recovered = true;
    }
  }
  return recovered ? platform::ListFolderInto(folder, 0, entries) : listed;
}

// True when the walk, failing to pin or list a folder for `status`, was
// kept out of a folder that is there: by its permissions, another
// program's hold, a device or a network that fails. A folder that is gone,
// or that a file or a link has replaced, is passed over.
bool KeptOut(const platform::OsStatus& status) {
  const platform::FileError condition = status.condition();
  return condition != platform::FileError::Missing && condition != platform::FileError::NotPlainFile;
}

// The walk that UpdateFolder, CheckFolder and UndoFolder share:
// `treat(folder, path, depth, entry, names)` for each file that `selects`
// picks (`names`: the folder's whole listing), then each subfolder at
// depth + 2, then `leave(folder, pinned)` while it is still pinned (`leave`
// may take the pin, to release it later). A subfolder whose name cannot be
// used as listed (FolderEntry::spelled) goes to `refuse(folder, path,
// depth + 2)`, as one that the walk is kept out of. `recover`: put right
// the temporaries found on the way. Each
// folder is pinned until it and everything below it is done, so that no
// step of the walk in it can be led into another folder; a folder that
// cannot be pinned because it is gone or no plain folder (a link, a
// junction) yields nothing; one that the walk is kept out of (KeptOut)
// goes to `refuse(parent, folder, depth)`, `parent` being the folder that
// listed it (`folder` itself for the walk's first). `selects(name)` picks
// the files to treat.
template <typename Treat, typename Leave, typename Refuse>
void Walk(const std::string& folder, const std::string& parent, int depth, bool recover, Treat& treat, Leave& leave,
          Refuse& refuse, bool (*selects)(std::string_view)) {
  auto pinned = std::make_unique<platform::PinnedFolder>();
  const platform::OsStatus pin = pinned->Pin(folder);
  std::vector<FolderEntry> entries;
  const platform::OsStatus listed =
      !pin.ok() ? pin : recover ? ListRecovered(folder, entries) : platform::ListFolderInto(folder, 0, entries);
  if (!listed.ok()) {
    if (KeptOut(listed)) refuse(parent, folder, depth);
    return;
  }

  const FolderNames names(entries, platform::CodePage::Ansi());
  for (const FolderEntry& entry : entries) {
    if (IsFolder(entry) || IsPassedOver(entry) || !selects(entry.name)) continue;
    treat(folder, platform::JoinPath(folder, entry.name), depth, entry, names);
  }

  for (const FolderEntry& entry : entries) {
    if (!IsFolder(entry) || IsPassedOver(entry) || (entry.attributes & platform::kAttrReparsePoint) != 0) continue;
    // A name that cannot be used as listed would lead the walk elsewhere,
    // or nowhere ("u.dir.", which the system reads as "u.dir"): its files
    // are never looked at, and the run must not end as if they were.
    if (!entry.spelled) {
      refuse(folder, platform::JoinPath(folder, entry.name), depth + 2);
      continue;
    }
    Walk(platform::JoinPath(folder, entry.name), folder, depth + 2, recover, treat, leave, refuse, selects);
  }
  leave(folder, pinned);
}

// Logs a folder that the walk was kept out of as failed.
class FolderRefusals {
 public:
  explicit FolderRefusals(ProgressSink& log) : log_(log) {}
  void operator()(const std::string&, const std::string& folder, int depth) {
    log_.FileLogged({.depth = depth, .path = folder, .outcome = Outcome::Failed, .ordinal = 0});
  }

 private:
  ProgressSink& log_;
};

}  // namespace

void UpdateFolder(const std::string& folder, int depth, UpdateRun& run) {
  ConversionBatch batch(run.keepBackup, run.codePage, run.convertedCount, run.log, run.heartbeat, run.limits);
  auto treat = [&batch](const std::string& in, const std::string& path, int fileDepth, const FolderEntry& entry,
                        const FolderNames& names) {
    batch.Treat(in, path, fileDepth, entry.spelled, names.Collides(entry.name));
  };
  auto leave = [&batch](const std::string& in, std::unique_ptr<platform::PinnedFolder>& pinned) {
    batch.Leave(in, pinned);
  };
  auto refuse = [&batch](const std::string& parent, const std::string& in, int inDepth) {
    batch.Fail(parent, in, inDepth);
  };
  Walk(folder, folder, depth, true, treat, leave, refuse, &IsTreatedName);
  batch.Complete();  // with the pins of its files' folders, or failures alone
}

void CheckFolder(const std::string& folder, int depth, ProgressSink& log, const platform::CodePage& codePage) {
  auto treat = [&log, &codePage](const std::string&, const std::string& path, int fileDepth,
                                 const FolderEntry& entry, const FolderNames& names) {
    // What an update would fail is logged as failed, not as due.
    CheckVerdict verdict = entry.spelled ? CheckFile(path, codePage) : CheckVerdict::Fails;
    if (verdict == CheckVerdict::Due && names.Collides(entry.name)) verdict = CheckVerdict::Fails;
    if (verdict == CheckVerdict::Unchanged) return;
    log.FileLogged({.depth = fileDepth,
                    .path = path,
                    .outcome = verdict == CheckVerdict::Due ? Outcome::Due : Outcome::Failed,
                    .ordinal = 0});
  };
  auto leave = [](const std::string&, std::unique_ptr<platform::PinnedFolder>&) {};
  FolderRefusals refuse(log);
  Walk(folder, folder, depth, false, treat, leave, refuse, &IsTreatedName);
}

void UndoFolder(const std::string& folder, int depth, UndoRun& run) {
  auto treat = [&run](const std::string&, const std::string& backup, int fileDepth, const FolderEntry& entry,
                      const FolderNames&) {
    const bool spelled = entry.spelled;
    if (spelled && UndoFile(backup, run.codePage)) {
      ++run.restoredCount;
      run.log.FileLogged({.depth = fileDepth,
                          .path = OwnerOfBackup(backup),
                          .outcome = Outcome::Restored,
                          .ordinal = run.restoredCount});
    } else {
      // The course file's name where there is one, else the backup's.
      const std::string owner = OwnerOfBackup(backup);
      const bool ownerThere = spelled && platform::GetAttributes(owner) != platform::kNoSuchFile;
      run.log.FileLogged(
          {.depth = fileDepth, .path = ownerThere ? owner : backup, .outcome = Outcome::Failed, .ordinal = 0});
    }
  };
  auto leave = [](const std::string&, std::unique_ptr<platform::PinnedFolder>&) {};
  FolderRefusals refuse(run.log);
  Walk(folder, folder, depth, true, treat, leave, refuse, &IsBackupOfTreatedName);
}

}  // namespace engine
