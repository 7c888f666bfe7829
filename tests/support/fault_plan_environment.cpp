// Linked into the tests' fault build of the program (NBRUpdate_fault) and
// never into the shipped one: before WinMain, reads a fault plan from the
// environment and applies it to the whole process, then at the program's
// end writes what the seam saw for the driver that started it.
//   NBR_FAULT_PLAN    a plan's one line (PrintPlan), or "none" to record a
//                     run without faults; unset: the program as shipped
//   NBR_FAULT_REPORT  the file that gets the report (FaultReport below)
// A plan that does not parse ends the program at once with
// kBadPlanExitCode, so that a driver's typo never passes for a fault-free
// run. The course folder that a plan's file name is resolved against is
// the default place, the one that the drivers lay their course out in.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "install/install_folder.h"
#include "tests/support/fault_report.h"

namespace {

using namespace nbrtest;

class PlanFromEnvironment {
 public:
  PlanFromEnvironment() {
    const char* text = std::getenv(kFaultPlanVariable);
    if (text == nullptr) return;
    std::optional<FaultPlan> plan;
    if (std::string(text) != kNoFaultPlan) {
      plan = ParsePlan(text);
      if (!plan) {
        std::fprintf(stderr, "%s: not a fault plan: %s\n", kFaultPlanVariable, text);
        std::exit(kBadPlanExitCode);
      }
    }
    if (const char* report = std::getenv(kFaultReportVariable)) reportPath_ = report;
    seam_ = std::make_unique<PlanSeam>(plan, install::kDefaultInstallFolder);
  }
  ~PlanFromEnvironment() {
    if (seam_ == nullptr) return;
    FaultReport report = ReportOf(*seam_);
    seam_.reset();  // the report's own writes are not the run's
    if (!reportPath_.empty() && !WriteFaultReport(reportPath_, report)) {
      std::fprintf(stderr, "%s: cannot write %s\n", kFaultReportVariable, reportPath_.c_str());
    }
  }
  PlanFromEnvironment(const PlanFromEnvironment&) = delete;
  PlanFromEnvironment& operator=(const PlanFromEnvironment&) = delete;

 private:
  std::unique_ptr<PlanSeam> seam_;
  std::string reportPath_;
};

// For the process's life: constructed before WinMain, destroyed after it
// returns (the program ends by returning from WinMain on every path).
const PlanFromEnvironment planFromEnvironment;

}  // namespace
