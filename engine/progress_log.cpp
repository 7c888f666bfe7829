/*
 * Builds one log line from its record alone: indent, decoded path, then a suffix chosen by
 * outcome.
 */
#include "engine/progress_log.h"

#include "engine/log_texts.h"
#include "platform/text.h"

namespace engine {

std::wstring FormatLogLine(const LoggedFile& file) {
  // A depth of 2 gives 4 spaces; a negative depth would turn into a huge size_t and make the
  // constructor throw.
  std::wstring line(static_cast<std::size_t>(2 * file.depth), L' ');
  line += platform::AnsiToWide(file.path);
  if (file.outcome == Outcome::Converted) {
    line += log_texts::kConverted;
    line += std::to_wstring(file.ordinal);
    line += log_texts::kOrdinalEnd;
  } else if (file.outcome == Outcome::Restored) {
    line += log_texts::kRestored;
    line += std::to_wstring(file.ordinal);
    line += log_texts::kOrdinalEnd;
  } else if (file.outcome == Outcome::Failed) {
    line += log_texts::kFailed;
  } else {
    line += log_texts::kDue;
  }
  return line;
}

}  // namespace engine
