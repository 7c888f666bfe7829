/*
 * Runs the program once from the command line and reads its result back from the exit code, the
 * log and the seam's report. RunUnattended clears the old log, waits for the process to end or
 * kills it, and only then reads the files.
 */
#include "tests/ui/e2e/fault_unattended.h"

#include <vector>

#include "platform/win32/windows_api.h"
#include "tests/support/window_driver.h"

namespace nbrtest {
namespace {

std::string Arguments(Face face, RunMode mode) {
  std::string arguments = face == Face::Silent ? "/SILENT" : "/VERYSILENT";
  arguments += " /DIR=\"" + kFaultCourse + "\" /LOG=\"" + kRunLog + "\"";
  if (mode == RunMode::Backup) arguments += " /BACKUP";
  if (mode == RunMode::Undo) arguments += " /UNDO";
  return arguments;
}

}  // namespace

ProgramRun RunUnattended(Face face, const std::string& exe, RunMode mode, const std::optional<FaultPlan>& plan,
                         const std::string& what) {
  ProgramRun run;
  run.outcome.mode = mode;
  run.outcome.plan = plan;
  run.outcome.courseFolder = kFaultCourse;
  {
    // Must come before the process, which gets its copy of the environment when it starts.
    const PlanInEnvironment environment(plan);
    DeleteFileA(kRunLog.c_str());
    Process process(exe, Arguments(face, mode));
    if (!process.Ended(kWaitSeconds * 1000)) {
      Check(false, what + ": the program ends within " + std::to_string(kWaitSeconds) + " s");
      process.Kill(99);
    }
    run.outcome.exitCode = static_cast<int>(process.ExitCode());
  }
  const std::string log = ReadWhole(kRunLog);
  std::vector<std::string> lines;
  // Without the byte-order mark no lines are taken, and the check below fails. Otherwise the last
  // line is the closing one: of three lines, two are files' lines.
  if (log.compare(0, 3, "\xEF\xBB\xBF") == 0) lines = SplitLines(log, 3);
  Check(!lines.empty(), what + ": the log has a byte-order mark and a closing line");
  if (!lines.empty()) {
    run.outcome.closingLine = lines.back();
    lines.pop_back();
  }
  TakeLines(run, std::move(lines));
  TakeReport(run, what);
  return run;
}

}  // namespace nbrtest
