// The log lines that the engine's progress log format gives for the files
// of a course that need the update, in the walk's order (engine::CheckFolder
// finds them), as UTF-8: what a run's log file holds before its closing line.
#pragma once

#include <string>
#include <vector>

#include "engine/folder_walk.h"
#include "tests/support/vector_sink.h"
#include "ui/run_log.h"

namespace nbrtest {

// Each file logged as `outcome`, numbered from 1 when Converted.
inline std::vector<std::string> ExpectedLogLines(const std::string& folder, engine::Outcome outcome) {
  VectorSink due;
  engine::CheckFolder(folder, 0, due);
  std::vector<std::string> lines;
  std::int32_t ordinal = 0;
  for (engine::LoggedFile file : due.files) {
    file.outcome = outcome;
    file.ordinal = outcome == engine::Outcome::Converted ? ++ordinal : 0;
    lines.push_back(ui::WideToUtf8(engine::FormatLogLine(file)));
  }
  return lines;
}

}  // namespace nbrtest
