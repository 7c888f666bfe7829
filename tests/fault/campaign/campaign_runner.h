// The fault campaign's runs: the course laid out afresh in a work folder
// (beside it the outside folder, whose bytes no run may change), the run's
// own code from the command line (ui::RunUnattended) under one plan, the
// independent check, then a run without faults and its check; the plans
// themselves, seeded or every operation of a recorded run with every error;
// and the figures of a campaign.
#pragma once

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/fault/campaign/campaign_course.h"
#include "tests/fault/campaign/fault_plan.h"

namespace nbrtest {

class CampaignRunner {
 public:
  // Works in `workFolder` (which must exist): its "course", "outside" and
  // "log" folders are made afresh for each run. Shortens the wait for a
  // held file (platform::SetHoldBudget) for its lifetime.
  // The course laid out is that of `kind`.
  explicit CampaignRunner(std::string workFolder, CourseKind kind = CourseKind::Plain);
  ~CampaignRunner();
  CampaignRunner(const CampaignRunner&) = delete;
  CampaignRunner& operator=(const CampaignRunner&) = delete;

  // The course's path as the runs are given it.
  const std::string& courseFolder() const { return course_; }

  // Runs `mode` without faults and returns every operation it made;
  // `report` gets the check of its course against the model.
  std::vector<RecordedStep> Record(RunMode mode, CheckReport& report);

  // Runs `mode` under `plan` on a fresh course and checks it (CheckRun),
  // then runs it again without faults and checks that (CheckSecondRun).
  // `met` tells whether the plan's operation was reached.
  CheckReport Run(RunMode mode, const FaultPlan& plan, bool& met);

 private:
  // Lays out the course for `mode` and the outside folder; false when the
  // work folder cannot be written.
  bool LayOutFresh(RunMode mode);
  RunOutcome RunOnce(RunMode mode, const std::optional<FaultPlan>& plan, std::vector<RecordedStep>* steps);

  std::string work_, course_, outside_, logFolder_;
  CourseKind kind_;
  unsigned previousBudget_;
};

// Every operation of `steps` (a recorded run) failed once with each error
// that applies to its kind; the retried kinds also with each hold that
// outlasts the retries.
std::vector<FaultPlan> ExhaustivePlans(const std::vector<RecordedStep>& steps);

// `count` plans drawn with `seed` from the operations of `steps` and the
// errors that apply to each; some name their operation by the course file
// it acts on (relative to `courseFolder`) instead of its place.
std::vector<FaultPlan> SeededPlans(unsigned seed, int count, const std::vector<RecordedStep>& steps,
                                   const std::string& courseFolder);

// What a campaign covered and found.
class CampaignTally {
 public:
  // Counts `mode`'s recorded run (its operations by kind).
  void Recorded(RunMode mode, const std::vector<RecordedStep>& steps);
  // Counts the outcomes of a check that no plan made (a recorded run's).
  void Checked(const CheckReport& report) { report_.Merge(report); }
  // Counts one plan's runs.
  void Add(RunMode mode, const FaultPlan& plan, bool met, const CheckReport& report);
  int plans() const { return plans_; }
  const CheckReport& report() const { return report_; }
  // The figures, a line per kind: operations in the recorded runs, those
  // that a plan failed, the errors used; then the line
  // "faults: N plans, N outcomes checked, N lost".
  std::string Figures() const;

 private:
  struct KindFigures {
    int recorded = 0;
    std::set<std::pair<int, int>> covered;  // (mode, nth) of the operations failed
    std::set<FaultError> errors;
  };
  std::map<platform::FileOperation, KindFigures> kinds_;
  int plans_ = 0;
  int unmet_ = 0;
  CheckReport report_;
};

}  // namespace nbrtest
