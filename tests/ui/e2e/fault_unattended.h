// The fault driver's runs of the program from the command line: with
// /VERYSILENT or /SILENT on the campaign's course, the log read back.
#pragma once

#include <optional>
#include <string>

#include "tests/ui/e2e/fault_run.h"

namespace nbrtest {

// Starts `exe` in `face` (Unattended or Silent) for `mode` on the course,
// `plan` in its environment; returns the exit code, the log's lines and
// closing line, and the seam's report. `what` names the run in failures.
ProgramRun RunUnattended(Face face, const std::string& exe, RunMode mode, const std::optional<FaultPlan>& plan,
                         const std::string& what);

}  // namespace nbrtest
