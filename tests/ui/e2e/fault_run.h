// What the fault driver's faces share (tests/ui/e2e/fault_driver.cpp): the
// places of the course and of the driver's own files, the program's faces,
// one run's outcome as the campaign's checker takes it, and the plan put in
// the environment of the programs that the driver starts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "install/install_folder.h"
#include "tests/fault/campaign/fault_plan.h"
#include "tests/support/fault_report.h"

namespace nbrtest {

inline const std::string kFaultCourse = install::kDefaultInstallFolder;
// Beside the course: everything below it but the course must stay as it
// was; the campaign's outside files there are what a walk that strays
// would find.
inline const std::string kBeside = "C:\\Program Files";
inline const std::string kNeighbour = kBeside + "\\NBR-beside";
// The driver's own files, outside what is compared.
inline const std::string kWork = "C:\\nbr-fault";
inline const std::string kRunLog = kWork + "\\run.log";
inline const std::string kReport = kWork + "\\report.txt";
// Waits that mean "hung" when they run out.
inline constexpr int kStartSeconds = 300;
inline constexpr int kWaitSeconds = 300;

// The program's faces: started with /VERYSILENT (no window), with /SILENT
// (the window shows the run and beats its heartbeat,
// no box), or without switches and worked in its window.
enum class Face { Unattended, Silent, Window };

const char* FaceName(Face face);
// Sets `face` from its name; false for a name that is none.
bool ParseFace(const std::string& name, Face& face);

// The plan variable's value for `plan` (none: a run recorded without faults).
std::string PlanValue(const std::optional<FaultPlan>& plan);

// For its lifetime, the programs that the driver starts run `plan`.
class PlanInEnvironment {
 public:
  explicit PlanInEnvironment(const std::optional<FaultPlan>& plan);
  ~PlanInEnvironment();
  PlanInEnvironment(const PlanInEnvironment&) = delete;
  PlanInEnvironment& operator=(const PlanInEnvironment&) = delete;
};

// One run of the program: what its face showed, and what its seam saw.
struct ProgramRun {
  RunOutcome outcome;
  std::vector<std::string> lines;  // the files' lines of the log or Memo1, UTF-8
  FaultReport report;
};

// Takes the files' lines of the log or Memo1 (UTF-8) into `run`, each as
// the checker takes it: the path (ANSI bytes) after the indent, up to the
// two spaces before the outcome, and whether the outcome is the model's
// failure.
void TakeLines(ProgramRun& run, std::vector<std::string> lines);

// Reads the seam's report into `run`; a failed check when there is none.
void TakeReport(ProgramRun& run, const std::string& what);

}  // namespace nbrtest
