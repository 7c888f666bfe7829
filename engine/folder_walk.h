// The walk over the install folder's tree.
#pragma once

#include <cstdint>
#include <string>

#include "engine/conversion_batch.h"
#include "engine/progress_log.h"
#include "engine/run_sink.h"
#include "platform/code_page.h"

namespace engine {

// An update run's record: what it was asked for, and where it reports.
struct UpdateRun {
  bool keepBackup;               // each converted file's original stays under its backup name
  platform::CodePage codePage;   // the files' double-byte characters (matches only at a character)
  std::int32_t& convertedCount;  // the run's count; the walk only increments it
  ProgressSink& log;
  Heartbeat* heartbeat = nullptr;  // beats before each file, between chunks, during a batch's flush and renames
  BatchLimits limits = DefaultBatchLimits();  // the size of each batch
};

// Treats every course file in `folder` and below, depth-first:
//   - the folder's whole listing is taken first; then each file that is
//     neither hidden nor system and whose name the walk treats
//     (IsTreatedName), in listing order: NeedsUpdate, and where true
//     the conversion (run.keepBackup, run.codePage), logging a success (numbered
//     by run.convertedCount) or a failure; a file whose name the ANSI code
//     page cannot spell, or that the ANSI calls would not reach by its
//     listed name (FolderEntry::spelled: a refused character, a final "."
//     or " ", a device), is logged as a failure under the listing's name,
//     and not opened; a file that needs the update but whose own, backup
//     or temporary name is another entry's, letter case ignored
//     (FolderNames::Collides: "Case.js" beside "case.js"), is logged as a
//     failure before anything of it is written or renamed; the files go in batches
//     (ConversionBatch, run.limits): each converted into its temporary,
//     one flush for the batch, then the renames and the lines in walk
//     order; a batch spans folders, keeping the folders of its files (and
//     those above them) pinned until its renames are done;
//   - then each subfolder that is neither hidden nor system nor a reparse
//     point (links and junctions are never followed), at depth + 2; one
//     whose name is not spelled (a refused character, a final "." or " ":
//     "u.dir.") is logged as a failure under its listed path at depth + 2,
//     as one that cannot be listed, and the walk goes on.
// A file that is a link or no disk file at all is logged as failed, and
// nothing is read through it (see NeedsUpdate). Each folder is pinned
// (platform::PinnedFolder) while it and the folders below it are walked,
// `folder` itself included; one that cannot be pinned (a link, a junction)
// is not walked. Before its files, a temporary left by an interrupted
// conversion of a file in the folder (IsTemporaryName) is put right. A
// folder that is gone, or no plain folder, when it is pinned or listed
// yields nothing; one that is there but cannot be pinned or listed (access
// denied, held by another program, a device or network that fails) is
// logged as a failure under its own path, at its depth, and the walk goes
// on: its files were never looked at, and a run must not end as if they
// were converted.
// Throws platform::IoError from the conversion; the walk then ends, the
// files before the one that failed being completed (converted, renamed,
// logged) as if each had been updated on its own.
void UpdateFolder(const std::string& folder, int depth, UpdateRun& run);

// Walks `folder` and below as UpdateFolder does, in the same order, and
// changes nothing: no temporary is put right, no file is converted. Logs
// what an update under `codePage` would do (CheckFile): each file that it
// would convert and change as Outcome::Due, each file that it would fail as
// Outcome::Failed, a name that is not spelled (FolderEntry::spelled) and
// a file whose update would meet another entry (FolderNames::Collides)
// included.
// Throws platform::IoError when a file cannot be opened or read.
void CheckFolder(const std::string& folder, int depth, ProgressSink& log,
                 const platform::CodePage& codePage = platform::CodePage::Ansi());

struct UndoRun {
  platform::CodePage codePage;  // the conversion's, to tell an untouched file
  std::int32_t& restoredCount;  // the run's count; the walk only increments it
  ProgressSink& log;
};

// Takes the update back in `folder` and below, walking as UpdateFolder does
// (the same folders, links never followed, temporaries put right first),
// but treating each backup of a name that the walk treats
// (IsBackupOfTreatedName) instead: UndoFile, logging under the course
// file's name a restore (Outcome::Restored, numbered by
// run.restoredCount) or a failure; a backup whose name is not spelled is
// logged as failed under its own listed name, and not opened. A backup
// without its course file is left alone and logged as failed under its own
// name; a course file that is no longer its backup's conversion is left
// with its backup and logged as failed under its name.
// Throws platform::IoError from UndoFile; the walk then ends at once.
void UndoFolder(const std::string& folder, int depth, UndoRun& run);

}  // namespace engine
