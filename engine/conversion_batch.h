// The update of a run's course files in batches: each file converted into
// its temporary, then one flush (platform::FlushTogether) for the whole
// batch, then each file's renames and log line, in the walk's order. A
// file's outcome, its line and its number are those that the file-by-file
// update gives (tests/support/reference_update.h: each file written,
// flushed and renamed on its own).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/file_conversion.h"
#include "engine/progress_log.h"
#include "engine/run_sink.h"
#include "platform/pinned_folder.h"

namespace engine {

// When a batch is full: at `handles` open files and pinned folders (each
// converted file holds its temporary open until the batch's flush, and the
// folders of its files, with the folders above them, stay pinned until its
// renames are done), or `bytes` of its converted text, whichever comes
// first. A batch is not ended by the walk leaving a folder.
struct BatchLimits {
  std::size_t handles;
  std::uint64_t bytes;
};

// The limits: the run's cost is the count of flushes, each of which waits
// for every dirty page of the file system (the figures are in
// docs/benchmarks.md, "Durable runs"), so a batch holds as many files and
// folders as the system lets the run hold open (platform::HandlesToHold).
// 8 MiB bound the time of one flush, during which the window cannot answer
// (about a quarter of a second on the spinning disk of an XP PC), and the
// text that a failed flush wastes.
BatchLimits DefaultBatchLimits();

class ConversionBatch {
 public:
  // The batch of a run's conversions (with `keepBackup` and `codePage`),
  // logging into `log` and counting into `convertedCount`; `heartbeat`
  // (when given, not owned) beats before each file, between a
  // conversion's chunks, and during the batch's flush and its renames.
  ConversionBatch(bool keepBackup, const platform::CodePage& codePage, std::int32_t& convertedCount,
                  ProgressSink& log, Heartbeat* heartbeat, BatchLimits limits);
  ConversionBatch(const ConversionBatch&) = delete;
  ConversionBatch& operator=(const ConversionBatch&) = delete;
  // Removes the temporaries of the files not completed: they stay as they
  // were (the run ended on an error).
  ~ConversionBatch();

  // Treats the course file `path` of the folder `folder` at `depth`, next
  // in walk order: when `spelled` is false, a failure; else NeedsUpdate,
  // and where true Conversion::Write into the batch (a false answer is a
  // failure; a file whose conversion changes no byte, Conversion::changes,
  // is passed over without a line); when `collides` (its own, backup or
  // temporary name is another entry's), a failure before anything is
  // written, unless its conversion changes no byte. Completes the batch
  // when it is full. Throws platform::IoError
  // from NeedsUpdate or the conversion after completing the files before
  // it (Complete), which then throws first when it fails itself.
  void Treat(const std::string& folder, const std::string& path, int depth, bool spelled, bool collides = false);
  // Logs `path` (of the folder `folder`, at `depth`) as failed, next in
  // walk order: a file that cannot be treated, or a folder that cannot be
  // entered.
  void Fail(const std::string& folder, const std::string& path, int depth);
  // Called as the walk leaves `folder`, with its pin: when the batch holds
  // a converted file of `folder` or below it, the batch takes the pin and
  // holds it until its renames are done (completing itself when that
  // makes it full), so that every rename is made while its folder and
  // those above it are pinned; else the walk keeps the pin and releases it.
  void Leave(const std::string& folder, std::unique_ptr<platform::PinnedFolder>& pinned);
  // Makes the batch's temporaries durable with one flush, then commits
  // each file (Conversion::Commit) and logs each line (a success numbered
  // by the count, or a failure), in order; the batch is then empty, and
  // the pins it held are released.
  // Throws platform::IoError at the first file whose flush or commit
  // fails, the files before it completed and those after it left as they
  // were: where the file-by-file update would have stopped.
  void Complete();

 private:
  struct Entry {
    int depth;
    std::string path;
    std::unique_ptr<Conversion> conversion;  // null: a failure to log
  };
  void Add(const std::string& folder, Entry entry);
  bool Full() const;
  bool keepBackup_;
  platform::CodePage codePage_;
  std::int32_t& convertedCount_;
  ProgressSink& log_;
  Heartbeat* heartbeat_;
  BatchLimits limits_;
  // Declared before the entries: the temporaries of a batch not completed
  // are removed while their folders are still pinned.
  std::vector<std::unique_ptr<platform::PinnedFolder>> pins_;
  std::vector<Entry> entries_;
  std::string lastConverted_;  // the folder of the last entry with a conversion, or empty
  std::size_t files_ = 0;      // entries with a conversion
  std::uint64_t bytes_ = 0;
};

}  // namespace engine
