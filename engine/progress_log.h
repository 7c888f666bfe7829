// The progress log: one entry for each file that the walk converted or
// failed to convert, reported through a narrow sink that the window
// implements with its memo and the tests with a vector.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

enum class Outcome {
  Converted,
  Failed,
  Due,  // found by a check that changes nothing: the file needs the update
  Restored,  // the undo put the file's backup back in its place
};

struct LoggedFile {
  int depth;             // 0 for the install folder, 2 more per level below
  std::string path;      // full path, ANSI bytes
  Outcome outcome;
  std::int32_t ordinal;  // the run's count after a conversion or a restore; 0 on failure
};

class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  // Called once per logged file, in walk order.
  virtual void FileLogged(const LoggedFile& file) = 0;
};

// Returns the log line for `file`: 2 x depth spaces, the path (decoded with
// the ANSI code page), then the text of its outcome (engine/log_texts.h):
// kConverted or kRestored with the ordinal and kOrdinalEnd, kFailed, or
// kDue.
std::wstring FormatLogLine(const LoggedFile& file);

}  // namespace engine
