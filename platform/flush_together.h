// One flush for many new files: a batch of written files made durable at
// the cost of one flush per volume instead of one per file, where the
// system offers that; file by file where it does not.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/file_stream.h"
#include "platform/heartbeat.h"
#include "platform/os_status.h"

namespace platform {

struct FlushOutcome {
  // The files, from the first, whose data is durable: all of them when
  // `status` is ok, else those before the one that `status` failed.
  std::size_t durable = 0;
  OsStatus status;
};

// Makes the data of `files` durable (each open and written in full), and
// with it every change of a name made before: one flush of each volume
// that they are on.
// Where a volume cannot be flushed whole (a network share, no rights to
// open it, Wine's devices) or its flush fails, each of its files is
// flushed on its own (OutputFile::Flush), in order; the first such
// failure ends it, the files before that one being durable. `paths` names
// each file; `heartbeat` (when given, not owned) beats between flushes.
FlushOutcome FlushTogether(const std::vector<OutputFile*>& files, const std::vector<std::string>& paths,
                           Heartbeat* heartbeat);

}  // namespace platform
