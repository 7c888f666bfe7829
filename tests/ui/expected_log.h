// The log lines that a run gives for the files of a course that need the
// update, in the walk's order, as UTF-8: what a run's log file holds before
// its closing line. Taken from the tests' model (tests/support/course_model.h),
// not from the program's walk or its line format.
#pragma once

#include <string>
#include <vector>

#include "platform/text.h"
#include "tests/support/course_model.h"

namespace nbrtest {

// How each file is logged.
enum class ExpectedOutcome { Converted, Due };

// Each file that needs the update, logged as `outcome`, numbered from 1
// when Converted.
inline std::vector<std::string> ExpectedLogLines(const std::string& folder, ExpectedOutcome outcome) {
  std::vector<std::string> lines;
  int ordinal = 0;
  for (const ModelFile& file : ModelDueFiles(folder)) {
    std::string line(static_cast<std::size_t>(2 * file.depth), ' ');  // two spaces a depth
    line += platform::WideToUtf8(platform::AnsiToWide(file.path));
    if (outcome == ExpectedOutcome::Converted) {
      line += model_log::kConverted + std::to_string(++ordinal) + model_log::kOrdinalEnd;
    } else {
      line += model_log::kDue;
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace nbrtest
