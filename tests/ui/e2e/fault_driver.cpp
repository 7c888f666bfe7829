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
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/progress_log.h"
#include "install/install_folder.h"
#include "platform/text.h"
#include "platform/win32/windows_api.h"
#include "tests/fault/campaign/campaign_course.h"
#include "tests/fault/campaign/campaign_runner.h"
#include "tests/support/fault_report.h"
#include "tests/support/file_bytes.h"
#include "tests/support/window_driver.h"
#include "ui/messages.h"
#include "ui/unattended_run.h"
#include "ui/unit1_layout.h"
#include "vcl/ansi.h"

namespace {

using namespace nbrtest;
namespace layout = ui::layout;
namespace messages = ui::messages;

const std::string kCourse = install::kDefaultInstallFolder;
// Beside the course: everything below it but the course must stay as it
// was; the campaign's outside files there are what a walk that strays
// would find.
const std::string kBeside = "C:\\Program Files";
const std::string kNeighbour = kBeside + "\\NBR-beside";
// The driver's own files, outside what is compared.
const std::string kWork = "C:\\nbr-fault";
const std::string kLog = kWork + "\\run.log";
const std::string kReport = kWork + "\\report.txt";
// Waits that mean "hung" when they run out.
const int kStartSeconds = 300;
const int kWaitSeconds = 300;

// The program's faces: started with /VERYSILENT (no window), with /SILENT
// (the window shows the run, the window's own per-file routines convert,
// no box), or without switches and worked in its window.
enum class Face { Unattended, Silent, Window };

constexpr Face kFaces[] = {Face::Unattended, Face::Silent, Face::Window};

const char* FaceName(Face face) {
  switch (face) {
    case Face::Unattended: return "unattended";
    case Face::Silent: return "silent";
    case Face::Window: return "window";
  }
  return "?";
}

// Sets `face` from its name; false for a name that is none.
bool ParseFace(const std::string& name, Face& face) {
  for (Face each : kFaces) {
    if (name == FaceName(each)) {
      face = each;
      return true;
    }
  }
  return false;
}

// Everything beside the course, by its path below kBeside.
TreeBytes Outside() {
  TreeBytes outside = BytesBelow(kBeside);
  for (auto entry = outside.begin(); entry != outside.end();) {
    entry = entry->first.rfind("NBR\\", 0) == 0 ? outside.erase(entry) : std::next(entry);
  }
  return outside;
}

std::string Arguments(Face face, RunMode mode) {
  std::string arguments = face == Face::Silent ? "/SILENT" : "/VERYSILENT";
  arguments += " /DIR=\"" + kCourse + "\" /LOG=\"" + kLog + "\"";
  if (mode == RunMode::Backup) arguments += " /BACKUP";
  if (mode == RunMode::Undo) arguments += " /UNDO";
  return arguments;
}

// The plan variable's value for `plan` (none: a run recorded without faults).
std::string PlanValue(const std::optional<FaultPlan>& plan) { return plan ? PrintPlan(*plan) : kNoFaultPlan; }

// For its lifetime, the programs that the driver starts run `plan`.
class PlanInEnvironment {
 public:
  explicit PlanInEnvironment(const std::optional<FaultPlan>& plan) {
    SetEnvironmentVariableA(kFaultPlanVariable, PlanValue(plan).c_str());
    SetEnvironmentVariableA(kFaultReportVariable, kReport.c_str());
    DeleteFileA(kReport.c_str());
  }
  ~PlanInEnvironment() {
    SetEnvironmentVariableA(kFaultPlanVariable, nullptr);
    SetEnvironmentVariableA(kFaultReportVariable, nullptr);
  }
  PlanInEnvironment(const PlanInEnvironment&) = delete;
  PlanInEnvironment& operator=(const PlanInEnvironment&) = delete;
};

// One run of the program: what its face showed, and what its seam saw.
struct ProgramRun {
  RunOutcome outcome;
  std::vector<std::string> lines;  // the files' lines of the log or Memo1, UTF-8
  FaultReport report;
};

// A file's line of the log or of Memo1 (UTF-8) as the checker takes it:
// the path (ANSI bytes) after the indent, up to the two spaces before the
// outcome, and whether the outcome is the failure's.
LoggedResult ParseLine(const std::string& line) {
  static const std::string failed =
      Utf8(engine::FormatLogLine({.depth = 0, .path = "", .outcome = engine::Outcome::Failed, .ordinal = 0}));
  const std::size_t start = line.find_first_not_of(' ');
  const std::size_t end = line.rfind("  ");
  if (start == std::string::npos || end == std::string::npos || end < start) return {line, false};
  return {vcl::WideToAnsi(platform::Utf8ToWide(line.substr(start, end - start))), line.compare(end, std::string::npos, failed) == 0};
}

void TakeLines(ProgramRun& run, std::vector<std::string> lines) {
  run.outcome.logged.clear();
  for (const std::string& line : lines) run.outcome.logged.push_back(ParseLine(line));
  run.lines = std::move(lines);
}

// Reads the seam's report into `run`.
void TakeReport(ProgramRun& run, const std::string& what) {
  const std::optional<FaultReport> report = ReadFaultReport(kReport);
  Check(report.has_value(), what + ": the program ends by returning from WinMain and leaves its seam's report");
  if (!report) return;
  run.report = *report;
  run.outcome.met = report->met;
  run.outcome.metPath = report->metPath;
  run.outcome.metCode = report->metCode;
}

ProgramRun RunUnattended(Face face, const std::string& exe, RunMode mode, const std::optional<FaultPlan>& plan,
                         const std::string& what) {
  ProgramRun run;
  run.outcome.mode = mode;
  run.outcome.plan = plan;
  run.outcome.courseFolder = kCourse;
  {
    const PlanInEnvironment environment(plan);
    DeleteFileA(kLog.c_str());
    Process process(exe, Arguments(face, mode));
    if (!process.Ended(kWaitSeconds * 1000)) {
      Check(false, what + ": the program ends within " + std::to_string(kWaitSeconds) + " s");
      process.Kill(99);
    }
    run.outcome.exitCode = static_cast<int>(process.ExitCode());
  }
  const std::string log = ReadWhole(kLog);
  std::vector<std::string> lines;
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

HWND FindErrorBox() { return FindBox(messages::kApplicationTitle); }

// Picks default.htm in the open-file dialog; true once the update button
// is enabled, false when an error box came first (its text in `error`).
bool ChooseCourse(HWND main, std::wstring& error, const std::string& what) {
  HWND update = Control(main, layout::kUpdate);
  Press(Control(main, layout::kButton1));
  HWND dialog = WaitOpenDialog(kWaitSeconds);
  const std::wstring chosen = platform::AnsiToWide(kCourse + "\\default.htm");
  SendMessageW(FileNameField(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen.c_str()));
  PressOk(dialog);
  HWND box = nullptr;
  Check(WaitUntil(
            [&] {
              // A warning (the course seems updated, a marker file seems
              // missing: a query that failed) is answered as a user who
              // goes on does; the update is enabled after it.
              for (const wchar_t* warning : {messages::kUpdatedCaption, messages::kMissingFilesCaption}) {
                if (HWND shown = FindBox(warning)) PressOk(shown);
              }
              box = FindErrorBox();
              return box != nullptr || IsWindowEnabled(update) != FALSE;
            },
            kWaitSeconds),
        what + ": the file choice taken");
  if (box == nullptr) return true;
  error = BoxText(box);
  PressOk(box);
  return false;
}

// One start of the program in its window, with a plan in its
// environment, worked as a user works it.
class WindowSession {
 public:
  WindowSession(const std::string& exe, const std::optional<FaultPlan>& plan, std::string what)
      : plan_(plan), environment_(plan), process_(exe), what_(std::move(what)) {
    WaitForInputIdle(process_.handle(), kStartSeconds * 1000);
    main_ = WaitFor(FindForm, "window TForm1", kStartSeconds);
  }
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  // One update run: default.htm chosen unless the update button is enabled
  // already, the backup box as `mode` asks, the update; then the closing
  // box or the error box read and answered. Its face as a run's outcome:
  // the exit code that the same end of an unattended run gives (4 for the
  // error box, 3 for failure lines in Memo1, else 0) and a closing line
  // that holds the error box's text.
  ProgramRun Update(RunMode mode) {
    ProgramRun run;
    run.outcome.mode = mode;
    run.outcome.plan = plan_;
    run.outcome.courseFolder = kCourse;
    std::wstring error;
    std::vector<std::string> lines;
    if (IsWindowEnabled(Control(main_, layout::kUpdate)) || ChooseCourse(main_, error, what_)) {
      HWND backup = Control(main_, layout::kBackup);
      if ((SendMessageW(backup, BM_GETCHECK, 0, 0) == BST_CHECKED) != (mode == RunMode::Backup)) {
        SendMessageW(backup, BM_CLICK, 0, 0);
      }
      HWND quit = Control(main_, layout::kQuitBtn);
      const bool quitBefore = IsWindowEnabled(quit) != FALSE;
      Press(Control(main_, layout::kUpdate));
      HWND box = nullptr;
      Check(WaitUntil(
                [&] {
                  box = FindBox(messages::kEndedCaption);
                  if (box == nullptr) box = FindErrorBox();
                  return box != nullptr;
                },
                kWaitSeconds),
            what_ + ": the run ends with the closing box or the error box");
      for (const std::wstring& line : MemoLines(main_)) lines.push_back(Utf8(line));
      if (box != nullptr && FindBox(messages::kEndedCaption) == box) {
        Check(BoxText(box) == messages::kEndedText, what_ + ": the closing box's text");
        PressOk(box);
        Check(WaitUntil([&] { return IsWindowEnabled(quit) != FALSE; }, kWaitSeconds),
              what_ + ": " + Utf8(layout::kQuitBtn.caption) + " enabled after the run");
      } else if (box != nullptr) {
        error = BoxText(box);
        PressOk(box);
        Check((IsWindowEnabled(quit) != FALSE) == quitBefore,
              what_ + ": " + Utf8(layout::kQuitBtn.caption) + " keeps its state after the error");
      }
    }
    TakeLines(run, std::move(lines));
    ui::RunCounts counts;
    for (const LoggedResult& line : run.outcome.logged) ++(line.failed ? counts.failed : counts.converted);
    run.outcome.exitCode = !error.empty() ? ui::kExitIoError : counts.failed > 0 ? ui::kExitFailedFiles : ui::kExitDone;
    run.outcome.closingLine =
        Utf8(ui::ClosingLine(run.outcome.exitCode, false, true, platform::AnsiToWide(kCourse), counts, error));
    return run;
  }

  // Leaves by the finish button where it is enabled, else by cancel; the
  // program ends with 0. Returns the seam's report into `run`.
  void Leave(ProgramRun& run) {
    HWND quit = Control(main_, layout::kQuitBtn);
    Press(IsWindowEnabled(quit) ? quit : Control(main_, layout::kCancelBtn));
    ExpectEnd(process_, 0, kWaitSeconds);
    TakeReport(run, what_);
  }

 private:
  std::optional<FaultPlan> plan_;
  PlanInEnvironment environment_;
  Process process_;
  std::string what_;
  HWND main_ = nullptr;
};

// One update run in a window of its own.
ProgramRun RunInWindow(const std::string& exe, RunMode mode, const std::optional<FaultPlan>& plan,
                       const std::string& what) {
  WindowSession session(exe, plan, what);
  ProgramRun run = session.Update(mode);
  session.Leave(run);
  return run;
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
// unreadable when the file is chosen; with /SILENT (the window's routines)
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
