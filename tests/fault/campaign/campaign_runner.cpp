/*
 * Drives the fault campaign: it lays out a course on disk, runs the unattended program over it
 * while a PlanSeam records its file operations or fails one, and hands snapshots of the folders to
 * the checks. Record makes a run without a plan, and its steps are the raw material from which
 * ExhaustivePlans and SeededPlans build plans. Run takes one such plan, checks the faulted run,
 * then runs again without faults on the same course. CampaignTally gathers the reports and prints
 * the figures. Each run depends on folders under one work folder, so runs that share it must not
 * overlap.
 */
#include "tests/fault/campaign/campaign_runner.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>

#include "engine/progress_log.h"
#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/retry.h"
#include "platform/text.h"
#include "tests/fault/campaign/campaign_course.h"
#include "tests/support/exact_names.h"
#include "tests/support/file_bytes.h"
#include "ui/run_log.h"
#include "ui/unattended_run.h"

namespace nbrtest {
namespace {

// The retries of a held file wait this long in all: a hold that outlasts
// them costs a plan no more.
constexpr unsigned kHoldBudgetMs = 20;

// Keeps the files' lines of a run.
class LoggedLines : public engine::ProgressSink {
 public:
  void FileLogged(const engine::LoggedFile& file) override {
    lines.push_back({file.path, file.outcome == engine::Outcome::Failed});
  }
  std::vector<LoggedResult> lines;
};

// The last line of the log `path` (UTF-8, CR LF ends), or empty.
std::string LastLine(const std::string& path) {
  // A log that cannot be opened gives an empty line rather than an error, so the checks see a
  // closing line that lacks what they look for.
  platform::InputFile in;
  if (!in.Open(path).ok()) return {};
  std::string bytes;
  char chunk[4096];
  for (std::size_t got = 0; in.Read(chunk, sizeof chunk, got).ok() && got > 0;) bytes.append(chunk, got);
  while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
  // The trailing line ends are already gone, so the last '\n' left is the one before the last
  // line: "a\r\nb\r\n" has become "a\r\nb" and yields "b". Without that '\n' the whole text is the
  // one line.
  const std::size_t start = bytes.rfind('\n');
  return start == std::string::npos ? bytes : bytes.substr(start + 1);
}

// The errors for which a plan may be persistent, provided the operation's kind is also a retried
// one.
bool IsHoldError(FaultError error) {
  return error == FaultError::AccessDenied || error == FaultError::SharingViolation ||
         error == FaultError::LockViolation;
}

}  // namespace

// The folder paths are built from work_, which must therefore stay declared before them. The last
// member keeps the budget that was in force, for the destructor.
CampaignRunner::CampaignRunner(std::string workFolder, CourseKind kind)
    : work_(std::move(workFolder)),
      course_(platform::JoinPath(work_, "course")),
      outside_(platform::JoinPath(work_, "outside")),
      logFolder_(platform::JoinPath(work_, "log")),
      kind_(kind),
      previousBudget_(platform::SetHoldBudget(kHoldBudgetMs)) {}

// The hold budget is process-wide state here, so runners whose lifetimes overlap must end in
// reverse order to restore it properly. The work folder itself stays.
CampaignRunner::~CampaignRunner() {
  platform::SetHoldBudget(previousBudget_);
  RemoveTreeByExactNames(course_);
  RemoveTree(outside_);
  RemoveTree(logFolder_);
}

// Clears the leftovers of the previous run first, so that no plan starts from another's result.
// For Undo the course must already have been updated with backups; that preparing run has no plan
// and its outcome is not looked at here.
bool CampaignRunner::LayOutFresh(RunMode mode) {
  RemoveTreeByExactNames(course_);
  RemoveTree(outside_);
  RemoveTree(logFolder_);
  platform::CreateFolder(logFolder_);
  if (!LayOut(course_, CampaignCourse(kind_)) || !LayOut(outside_, OutsideFiles())) return false;
  if (mode == RunMode::Undo) RunOnce(RunMode::Backup, std::nullopt, nullptr);  // the update that the undo takes back
  return true;
}

RunOutcome CampaignRunner::RunOnce(RunMode mode, const std::optional<FaultPlan>& plan,
                                   std::vector<RecordedStep>* steps) {
  RunOutcome outcome;
  outcome.mode = mode;
  outcome.plan = plan;
  outcome.courseFolder = course_;
  const std::string logPath = platform::JoinPath(logFolder_, "run.log");
  LoggedLines lines;
  {
    ui::RunLog log;  // closed at the end of the block
    log.Open(platform::AnsiToWide(logPath));
    ui::UnattendedRun run;
    run.folder = course_;
    // Update is the mode with neither flag set: it converts without keeping backups.
    run.keepBackup = mode == RunMode::Backup;
    run.undo = mode == RunMode::Undo;
    run.shown = &lines;
    run.log = &log;
    // Made after the log is opened and destroyed before the log is closed, so neither falls within
    // the seam's lifetime. What it met and recorded must be copied out inside this block.
    PlanSeam seam(plan, course_);
    outcome.exitCode = ui::RunUnattended(run);
    outcome.met = seam.met();
    outcome.metPath = seam.metPath();
    outcome.metCode = seam.metCode();
    if (steps != nullptr) *steps = seam.steps();
  }
  outcome.logged = std::move(lines.lines);
  // Read only after the block above has closed the log, so that the closing line is there to be
  // found.
  outcome.closingLine = LastLine(logPath);
  return outcome;
}

std::vector<RecordedStep> CampaignRunner::Record(RunMode mode, CheckReport& report) {
  std::vector<RecordedStep> steps;
  if (!LayOutFresh(mode)) {
    report.losses.push_back(std::string(ModeName(mode)) + ": the course cannot be laid out in " + work_);
    return steps;
  }
  const CourseModel model = ModelOf(mode, kind_);
  // Taken after the layout and before the run, as the reference for the comparison afterwards.
  const TreeBytes outside = TakeSnapshot(outside_);
  const RunOutcome outcome = RunOnce(mode, std::nullopt, &steps);
  report.Merge(CheckRun(model, outcome, TakeSnapshot(course_), outside, TakeSnapshot(outside_)));
  // Without faults the run is the model's, exactly.
  const bool clean = outcome.exitCode == model.cleanExit && TakeSnapshot(course_) == model.clean;
  ++report.outcomesChecked;
  if (!clean) report.losses.push_back(std::string(ModeName(mode)) + ": a run without faults differs from the model");
  return steps;
}

CheckReport CampaignRunner::Run(RunMode mode, const FaultPlan& plan, bool& met) {
  CheckReport report;
  met = false;
  if (!LayOutFresh(mode)) {
    report.losses.push_back(PrintPlan(plan) + ": the course cannot be laid out in " + work_);
    return report;
  }
  const CourseModel model = ModelOf(mode, kind_);
  const TreeBytes outside = TakeSnapshot(outside_);
  const RunOutcome faulted = RunOnce(mode, plan, nullptr);
  met = faulted.met;
  report.Merge(CheckRun(model, faulted, TakeSnapshot(course_), outside, TakeSnapshot(outside_)));
  // The course is deliberately not laid out again: this run must finish what the faulted one left.
  // The check still gets the faulted outcome, because that decides which leftovers are allowed,
  // such as a backup whose deletion failed.
  const RunOutcome rerun = RunOnce(mode, std::nullopt, nullptr);
  report.Merge(CheckSecondRun(model, faulted, rerun, TakeSnapshot(course_)));
  return report;
}

std::vector<FaultPlan> ExhaustivePlans(const std::vector<RecordedStep>& steps) {
  std::vector<FaultPlan> plans;
  for (const RecordedStep& step : steps) {
    for (FaultError error : kFaultErrors) {
      if (!ErrorApplies(step.kind, error)) continue;
      plans.push_back({.kind = step.kind, .nth = step.nth, .file = {}, .error = error, .persistent = false});
      // A hold on a retried kind gives two plans, one that fails once and one that persists
      // through the retries; another error that applies gives one.
      if (IsRetriedKind(step.kind) && IsHoldError(error)) {
        plans.push_back({.kind = step.kind, .nth = step.nth, .file = {}, .error = error, .persistent = true});
      }
    }
  }
  return plans;
}

// The same seed, steps and standard library give the same plans. Adding, dropping or reordering a
// draw changes the plans that follow it.
std::vector<FaultPlan> SeededPlans(unsigned seed, int count, const std::vector<RecordedStep>& steps,
                                   const std::string& courseFolder) {
  std::vector<FaultPlan> plans;
  if (steps.empty()) return plans;
  std::mt19937 random(seed);
  const std::string prefix = courseFolder + "\\";
  while (static_cast<int>(plans.size()) < count) {
    const RecordedStep& step = steps[std::uniform_int_distribution<std::size_t>(0, steps.size() - 1)(random)];
    std::vector<FaultError> errors;
    for (FaultError error : kFaultErrors) {
      if (ErrorApplies(step.kind, error)) errors.push_back(error);
    }
    FaultPlan plan{.kind = step.kind, .nth = step.nth, .file = {}, .error = {}, .persistent = false};
    // Needs at least one error that applies to the step's kind, since the upper bound is size() -
    // 1.
    plan.error = errors[std::uniform_int_distribution<std::size_t>(0, errors.size() - 1)(random)];
    // The draw comes last in the condition, so the generator advances only for holds on retried
    // kinds; about half of those persist.
    plan.persistent = IsRetriedKind(step.kind) && IsHoldError(plan.error) && random() % 2 == 0;
    // One in four names the file instead (its first operation of the kind).
    if (random() % 4 == 0 && step.path.compare(0, prefix.size(), prefix) == 0) {
      // Zero marks a plan that goes by file, as places count from 1. With the course at
      // C:\w\course, the path C:\w\course\a\x.js becomes a\x.js; the course folder itself lacks
      // the prefix and keeps its place.
      plan.nth = 0;
      plan.file = step.path.substr(prefix.size());
    }
    plans.push_back(plan);
  }
  return plans;
}

void CampaignTally::Recorded(RunMode, const std::vector<RecordedStep>& steps) {
  for (const RecordedStep& step : steps) ++kinds_[step.kind].recorded;
}

void CampaignTally::Add(RunMode mode, const FaultPlan& plan, bool met, const CheckReport& report) {
  ++plans_;
  if (!met) ++unmet_;
  KindFigures& kind = kinds_[plan.kind];
  // A set, so an operation failed by several plans counts once: place 3 of one mode failed with
  // two different errors adds one to "failed" and two to "errors". Plans that name a file have no
  // place and add only their error.
  if (met && plan.nth > 0) kind.covered.insert({static_cast<int>(mode), plan.nth});
  if (met) kind.errors.insert(plan.error);
  report_.Merge(report);
}

std::string CampaignTally::Figures() const {
  std::ostringstream text;
  int width = 4;  // the names' column, as wide as the longest row's name
  for (platform::FileOperation kind : kFaultKinds) {
    width = std::max(width, static_cast<int>(std::strlen(KindName(kind))));
  }
  char heading[200];
  std::snprintf(heading, sizeof heading, "%-*s %10s %7s  %s\n", width, "kind", "operations", "failed", "errors");
  text << heading;
  for (platform::FileOperation kind : kFaultKinds) {
    const auto found = kinds_.find(kind);
    // A kind that was neither recorded nor planned still gets its row, with zeros, so gaps in the
    // coverage show.
    const KindFigures figures = found != kinds_.end() ? found->second : KindFigures{};
    std::string errors;
    for (FaultError error : figures.errors) errors += (errors.empty() ? "" : ",") + ErrorText(error);
    char line[200];
    std::snprintf(line, sizeof line, "%-*s %10d %7zu  %zu (%s)\n", width, KindName(kind), figures.recorded,
                  figures.covered.size(), figures.errors.size(), errors.c_str());
    text << line;
  }
  text << "plans whose operation the run never reached: " << unmet_ << "\n";
  for (const std::string& loss : report_.losses) text << "lost: " << loss << "\n";
  text << "faults: " << plans_ << " plans, " << report_.outcomesChecked << " outcomes checked, "
       << report_.losses.size() << " lost\n";
  return text.str();
}

}  // namespace nbrtest
