// What the tests' fault build of the program (fault_plan_environment.cpp)
// and the driver that starts it tell each other: the names of the
// environment variables that carry the plan and the report file's path,
// and the report: whether the plan's operation was met, on what and with
// which code, and every file operation of the run. Portable: the report
// is plain text (one fact a line), read and written with the C library.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/fault/campaign/fault_plan.h"

namespace nbrtest {

// The variable that switches a fault on, named once in the build
// (tests/ui/CMakeLists.txt), which also checks that the shipped program
// never holds the name.
inline constexpr char kFaultPlanVariable[] = NBR_FAULT_PLAN_VARIABLE;
inline constexpr char kFaultReportVariable[] = "NBR_FAULT_REPORT";
// The plan variable's value for a run recorded without a fault.
inline constexpr char kNoFaultPlan[] = "none";
// The fault build's exit code for a plan that does not parse.
inline constexpr int kBadPlanExitCode = 97;

struct FaultReport {
  bool met = false;
  platform::OsErrorCode metCode = 0;
  std::string metPath;
  std::vector<RecordedStep> steps;
};

// Returns what `seam` saw so far.
FaultReport ReportOf(const PlanSeam& seam);

// Writes `report` to `path`, replacing it; false when it cannot.
bool WriteFaultReport(const std::string& path, const FaultReport& report);

// Returns the report in `path`, or nullopt when there is none or it is not
// whole (the program did not end by returning from WinMain).
std::optional<FaultReport> ReadFaultReport(const std::string& path);

}  // namespace nbrtest
