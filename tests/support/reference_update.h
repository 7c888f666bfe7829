// The file-by-file update that a run's batches must agree with
// (engine/conversion_batch.h): one file converted, flushed on its own and
// renamed, as if it were the only file of its batch. The program runs the
// batches; tests and the benchmark run this to compare with them and to
// reach the write protocol of one file (engine::Conversion).
#pragma once

#include <string>

#include "engine/run_sink.h"
#include "platform/code_page.h"

namespace nbrtest {

// Converts the file `path` (for which engine::NeedsUpdate answered true) on
// its own: Conversion::Write, its temporary's flush, Conversion::Commit.
// Returns false, changing nothing, in the cases that engine::Conversion
// tells; throws platform::IoError as it does. `heartbeat` (when given, not
// owned) beats after each chunk written.
bool ReferenceUpdateFile(const std::string& path, bool keepBackup, const platform::CodePage& codePage,
                         engine::Heartbeat* heartbeat = nullptr);

}  // namespace nbrtest
