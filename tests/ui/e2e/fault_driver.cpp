// Runs the real program under fault plans: the tests' fault build of
// NBRUpdate.exe (NBRUpdate_fault), which applies the plan that its
// environment names (tests/support/fault_plan_environment.cpp), started
// unattended or worked in its window, each plan on the campaign's course
// (tests/fault/campaign/campaign_course.h) laid out afresh at the default
// place. After each run the tests' checker and model, not the program's
// code, judge the course, the log or the window, the exit code and
// everything beside the course; then a second run without faults must
// bring the course to the state of a run that never met one. Each face's
// run without faults must give the model's course exactly.
//   fault_driver unattended EXE SEEDED  the chosen plans of each mode, then
//                                       SEEDED plans drawn from recorded runs
//   fault_driver window EXE SEEDED      the chosen plans of the window and
//                                       of /SILENT, then SEEDED plans drawn
//                                       from their recorded runs
//   fault_driver plans EXE FACE MODE PLAN...  the plans given (one argument
//                                       each) in FACE (unattended, silent,
//                                       window) and MODE (update, backup, undo)
//   fault_driver every EXE FACE MODE    every operation of FACE's run of
//                                       MODE, with every error: minutes,
//                                       not a test
// Exits 0 when every check passed; prints each plan, its verdict and its
// time, and for a loss the plan's line, which is how it is kept as a test.
// The faces' runs: fault_unattended.h (from the command line) and
// fault_window.h (in the window); what they share: fault_run.h.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/windows_api.h"
#include "tests/fault/campaign/campaign_course.h"
#include "tests/fault/campaign/campaign_runner.h"
#include "tests/support/file_bytes.h"
#include "tests/support/window_driver.h"
#include "tests/ui/e2e/fault_run.h"
#include "tests/ui/e2e/fault_unattended.h"
#include "tests/ui/e2e/fault_window.h"

namespace {

using namespace nbrtest;

const std::string kCourse = kFaultCourse;

// Everything beside the course, by its path below kBeside.
TreeBytes Outside() {
  TreeBytes outside = BytesBelow(kBeside);
  for (auto entry = outside.begin(); entry != outside.end();) {
    entry = entry->first.rfind("NBR\\", 0) == 0 ? outside.erase(entry) : std::next(entry);
  }
  return outside;
}

ProgramRun RunProgram(Face face, const std::string& exe, RunMode mode, const std::optional<FaultPlan>& plan,
                      const std::string& what) {
  return face == Face::Window ? RunInWindow(exe, mode, plan, what) : RunUnattended(face, exe, mode, plan, what);
}

// Lays the campaign's course out afresh for a run of `mode`; for the undo,
// updated by a run with backups first (in the same face).
void LayOutCourse(Face face, const std::string& exe, RunMode mode, const std::string& what) {
  RemoveTree(kCourse);
  if (!LayOut(kCourse, CampaignCourse())) Fail("cannot lay the course out in " + kCourse);
  if (mode != RunMode::Undo) return;
  const ProgramRun update = RunProgram(face, exe, RunMode::Backup, std::nullopt, what + ", the update before");
  Check(update.outcome.exitCode == 0, what + ": the update before the undo ends with 0");
}

// The model of `mode`'s run in `face`. The window keeps no copy of the old
// ver.txt: only runs with /BACKUP from the command line do.
CourseModel ModelIn(Face face, RunMode mode) {
  CourseModel model = ModelOf(mode);
  if (face == Face::Window && mode == RunMode::Backup) model.clean.erase("ver_v1_0_0.txt");
  return model;
}

// The operations of `face`'s run of `mode` without faults (where seeded
// plans are drawn from), recorded once; that run must give the model's
// course exactly.
const std::vector<RecordedStep>& StepsOf(Face face, const std::string& exe, RunMode mode) {
  static std::map<std::pair<Face, RunMode>, std::vector<RecordedStep>> recorded;
  const auto known = recorded.find({face, mode});
  if (known != recorded.end()) return known->second;
  const std::string what = std::string(FaceName(face)) + " " + ModeName(mode) + " without faults";
  const CourseModel model = ModelIn(face, mode);
  LayOutCourse(face, exe, mode, what);
  Check(BytesBelow(kCourse) == model.before, what + ": the course laid out as the model has it");
  const ProgramRun clean = RunProgram(face, exe, mode, std::nullopt, what);
  Check(clean.outcome.exitCode == 0, what + ": exit code 0, not " + std::to_string(clean.outcome.exitCode));
  Check(BytesBelow(kCourse) == model.clean, what + ": the course as the model's run leaves it");
  Check(!clean.report.steps.empty(), what + ": the seam saw the run's file operations");
  return recorded.emplace(std::make_pair(face, mode), clean.report.steps).first->second;
}

std::string Describe(Face face, RunMode mode, const std::optional<FaultPlan>& plan) {
  return std::string(FaceName(face)) + " " + ModeName(mode) + " \"" + PlanValue(plan) + "\"";
}

// Runs `plan` in `face` and `mode`, checks the run and the fault-free run
// after it; returns true when both passed.
bool RunPlan(Face face, const std::string& exe, RunMode mode, const FaultPlan& plan) {
  const std::string what = Describe(face, mode, plan);
  const DWORD started = GetTickCount();
  const int failuresBefore = Failures();
  StepsOf(face, exe, mode);  // the face's run without faults, checked first
  const CourseModel model = ModelIn(face, mode);
  LayOutCourse(face, exe, mode, what);
  Check(BytesBelow(kCourse) == model.before, what + ": the course laid out as the model has it");
  const TreeBytes outsideBefore = Outside();
  ProgramRun run, rerun;
  TreeBytes after, outsideAfter, again;
  if (face == Face::Window && !plan.persistent) {
    // The user may run the update again in the same window (the update
    // button stays enabled; after an error in the file choice, the file is
    // chosen again): the second run without faults is that one. Not after
    // a lasting hold: the seam, there for the process's life, holds the
    // operation's next repeats too, which in that window are the next
    // run's (as a hold that lasts would); that run is a new start's.
    WindowSession session(exe, plan, what);
    run = session.Update(mode);
    after = BytesBelow(kCourse);
    outsideAfter = Outside();
    rerun = session.Update(mode);
    again = BytesBelow(kCourse);
    session.Leave(run);
  } else {
    run = RunProgram(face, exe, mode, plan, what);
    after = BytesBelow(kCourse);
    outsideAfter = Outside();
    rerun = RunProgram(face, exe, mode, std::nullopt, what + ", run again");
    again = BytesBelow(kCourse);
  }
  // Every plan names an operation that the run without faults made, up to
  // which the run is the same: a plan that is not met tests nothing.
  Check(run.outcome.met, what + ": the run reaches the plan's operation");
  CheckReport report = CheckRun(model, run.outcome, after, outsideBefore, outsideAfter);
  report.Merge(CheckSecondRun(model, run.outcome, rerun.outcome, again));
  for (const std::string& loss : report.losses) Check(false, what + ": " + loss);
  const bool passed = Failures() == failuresBefore;
  if (!passed) {
    std::printf("the run's log or window:\n");
    for (const std::string& line : run.lines) std::printf("  %s\n", line.c_str());
    std::printf("  %s\n", run.outcome.closingLine.c_str());
  }
  std::printf("%s: %s (exit %d, %s%s), %lu ms\n", passed ? "ok" : "FAILED", what.c_str(), run.outcome.exitCode,
              run.outcome.met ? "met on " : "not met", run.outcome.metPath.c_str(),
              static_cast<unsigned long>(GetTickCount() - started));
  std::fflush(stdout);
  return passed;
}

// Runs `count` plans drawn (SeededPlans) from the runs without faults of
// `face` in each of `modes` in turn; returns how many ran.
int RunSeeded(Face face, const std::vector<RunMode>& modes, const std::string& exe, int count, unsigned seed) {
  int plans = 0;
  for (int i = 0; i < count; ++i) {
    const RunMode mode = modes[static_cast<std::size_t>(i) % modes.size()];
    for (const FaultPlan& plan : SeededPlans(seed + static_cast<unsigned>(i), 1, StepsOf(face, exe, mode), kCourse)) {
      RunPlan(face, exe, mode, plan);
      ++plans;
    }
  }
  return plans;
}

FaultPlan Plan(const char* line) {
  const std::optional<FaultPlan> plan = ParsePlan(line);
  if (!plan) Fail(std::string("not a plan: ") + line);
  return *plan;
}

// The chosen plans, one line each as PrintPlan writes them. Unattended: a
// rename that another program refuses for good (the file is logged as
// failed, the run goes on), a full disk in a conversion's write and in that
// of the new ver.txt (both written to a temporary first); in the undo, a
// course file held for good, and a backup that cannot be deleted once its
// file is back. In the window: the same rename and write, and ver.txt
// unreadable when the file is chosen; with /SILENT (the window's heartbeat)
// the new ver.txt's write and the held rename.
struct ChosenPlan {
  Face face;
  RunMode mode;
  const char* line;
};
const ChosenPlan kChosenPlans[] = {
    {Face::Unattended, RunMode::Update, "rename default.htm 5 persistent"},
    {Face::Unattended, RunMode::Backup, "write a\\b\\large.js.nbrtmp 112"},
    {Face::Unattended, RunMode::Update, "write ver.txt.nbrtmp 112"},
    {Face::Unattended, RunMode::Undo, "rename c\\Index.HTM.nbrtmp 32 persistent"},
    {Face::Unattended, RunMode::Undo, "remove a\\lesson_v1_0_0.JS 5 persistent"},
    // Found faults: a folder that could not be listed was passed over, and
    // the run ended with 0 and ver.txt at 1.0.2, its files unconverted; a
    // copy of ver.txt that could not be reached counted as none, and the
    // undo ended with 0, ver.txt left at 1.0.2.
    {Face::Unattended, RunMode::Update, "list a 64"},
    {Face::Unattended, RunMode::Undo, "open ver_v1_0_0.txt 21"},
    {Face::Window, RunMode::Backup, "rename default.htm 5 persistent"},
    {Face::Window, RunMode::Update, "write a\\b\\large.js.nbrtmp 112"},
    {Face::Window, RunMode::Update, "read ver.txt 30"},
    {Face::Window, RunMode::Backup, "list a\\b 64"},
    {Face::Silent, RunMode::Backup, "write ver.txt.nbrtmp 112"},
    {Face::Silent, RunMode::Update, "rename default.htm 5 persistent"},
};

// Runs the chosen plans whose face `shown` tells (a window, or none).
int RunChosen(const std::string& exe, bool shown) {
  int plans = 0;
  for (const ChosenPlan& chosen : kChosenPlans) {
    if ((chosen.face != Face::Unattended) != shown) continue;
    RunPlan(chosen.face, exe, chosen.mode, Plan(chosen.line));
    ++plans;
  }
  return plans;
}

int Usage() {
  std::fprintf(stderr, "usage: fault_driver unattended EXE SEEDED | window EXE SEEDED | plans EXE FACE MODE PLAN... | "
               "every EXE FACE MODE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string face = argv[1];
  const std::string exe = argv[2];
  CreateDirectoryA(kWork.c_str(), nullptr);
  RemoveTree(kNeighbour);
  if (!LayOut(kNeighbour, OutsideFiles())) Fail("cannot lay the outside files out in " + kNeighbour);
  const DWORD started = GetTickCount();
  int plans = 0;
  if (face == "unattended" && argc == 4) {
    plans += RunChosen(exe, false);
    plans += RunSeeded(Face::Unattended, {RunMode::Update, RunMode::Backup, RunMode::Undo}, exe, std::atoi(argv[3]),
                       20261217);
  } else if (face == "window" && argc == 4) {
    plans += RunChosen(exe, true);
    // The window's runs make their own operations (the file choice's first).
    const int seeded = std::atoi(argv[3]);
    plans += RunSeeded(Face::Window, {RunMode::Update, RunMode::Backup}, exe, seeded - seeded / 3, 20261218);
    plans += RunSeeded(Face::Silent, {RunMode::Backup, RunMode::Update}, exe, seeded / 3, 20261219);
  } else if (face == "every" && argc == 5) {
    // Not a test (minutes): every operation of one face's run without
    // faults, failed with every error in turn (ExhaustivePlans).
    Face every;
    RunMode mode;
    if (!ParseFace(argv[3], every) || !ParseMode(argv[4], mode)) return Usage();
    for (const FaultPlan& plan : ExhaustivePlans(StepsOf(every, exe, mode))) {
      RunPlan(every, exe, mode, plan);
      ++plans;
    }
  } else if (face == "plans" && argc >= 6) {
    Face given;
    RunMode mode;
    if (!ParseFace(argv[3], given) || !ParseMode(argv[4], mode)) return Usage();
    for (int i = 5; i < argc; ++i) {
      RunPlan(given, exe, mode, Plan(argv[i]));
      ++plans;
    }
  } else {
    return Usage();
  }
  std::printf("%d plans through the program in %lu ms, %d failed checks\n", plans,
              static_cast<unsigned long>(GetTickCount() - started), Failures());
  RemoveTree(kNeighbour);
  return ExitCode();
}
