// The walk over the install folder's tree.
#pragma once

#include <cstdint>
#include <string>

#include "engine/conversion_batch.h"
#include "engine/progress_log.h"
#include "engine/run_sink.h"
#include "platform/code_page.h"

namespace engine {

struct UpdateRun {
  FileRoutines& routines;        // NeedsUpdate and UpdateFile for each course file
  std::int32_t& convertedCount;  // the run's count; the walk only increments it
  ProgressSink& log;
  Heartbeat* heartbeat = nullptr;      // beats during a batch's flush and renames
  BatchLimits limits = kBatchLimits;  // the size of each batch
};

// Treats every course file in `folder` and below, depth-first:
//   - the folder's whole listing is taken first; then each file that is
//     neither hidden nor system and whose name the walk treats
//     (IsTreatedName), in listing order: NeedsUpdate, and where true
//     UpdateFile (run.routines' when given), logging a success (numbered
//     by run.convertedCount) or a failure; a file whose name the ANSI code
//     page cannot spell, or that the ANSI calls would not reach by its
//     listed name (FolderEntry::spelled), is logged as a failure under the
//     listing's name, and not opened; the files go in batches
//     (ConversionBatch, run.limits): each converted into its temporary,
//     one flush for the batch, then the renames and the lines in walk
//     order, before the walk leaves the folder of any of them;
//   - then each subfolder that is neither hidden nor system nor a reparse
//     point (links and junctions are never followed) and whose name is
//     spelled, at depth + 2.
// A file that is a link or no disk file at all is logged as failed, and
// nothing is read through it (see NeedsUpdate). Each folder is pinned
// (platform::PinnedFolder) while it and the folders below it are walked,
// `folder` itself included; one that cannot be pinned (a link, a junction)
// is not walked. Before its files, a temporary left by an interrupted
// conversion of a file in the folder (IsTemporaryName) is put right. A
// folder that cannot be pinned or listed yields nothing.
// Throws platform::IoError from the conversion; the walk then ends, the
// files before the one that failed being completed (converted, renamed,
// logged) as if each had been updated on its own.
void UpdateFolder(const std::string& folder, int depth, UpdateRun& run);

// Walks `folder` and below as UpdateFolder does, in the same order, and
// changes nothing: no temporary is put right, no file is converted. Logs
// each file that holds a detection pattern (NeedOf) as Outcome::Due, and
// as Outcome::Failed each file that an update would fail without reading
// it: one whose name is not spelled (FolderEntry::spelled), or that is no
// plain file.
// Throws platform::IoError when a file cannot be opened or read.
void CheckFolder(const std::string& folder, int depth, ProgressSink& log);

}  // namespace engine
