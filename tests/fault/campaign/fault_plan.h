// Fault plans: one file operation of a run fails with one error that the
// system gives there in the field, or is cut short. A plan names the
// operation by its kind and either its place among the operations of that
// kind ("rename 3 112": the third rename fails with ERROR_DISK_FULL) or the
// course file it acts on ("open a\x.js 32"). Its one-line text form is how
// a plan that found a fault is kept as a test, and how it is handed to
// another process. PlanSeam applies one plan to a run and records what the
// run did. Nothing here needs GoogleTest: a program can link it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_seam.h"
#include "platform/os_status.h"

namespace nbrtest {

// The errors of a plan, by their Windows codes; Short cuts a read or a
// write short instead (the system hands over fewer bytes than asked).
enum class FaultError : int {
  FileNotFound = 2,       // ERROR_FILE_NOT_FOUND
  PathNotFound = 3,       // ERROR_PATH_NOT_FOUND
  AccessDenied = 5,       // ERROR_ACCESS_DENIED
  NotReady = 21,          // ERROR_NOT_READY
  WriteFault = 29,        // ERROR_WRITE_FAULT
  ReadFault = 30,         // ERROR_READ_FAULT
  SharingViolation = 32,  // ERROR_SHARING_VIOLATION
  LockViolation = 33,     // ERROR_LOCK_VIOLATION
  NetNameDeleted = 64,    // ERROR_NETNAME_DELETED
  DiskFull = 112,         // ERROR_DISK_FULL
  Short = -1,
};

inline constexpr FaultError kFaultErrors[] = {
    FaultError::DiskFull,       FaultError::AccessDenied, FaultError::SharingViolation, FaultError::LockViolation,
    FaultError::FileNotFound,   FaultError::PathNotFound, FaultError::WriteFault,       FaultError::ReadFault,
    FaultError::NotReady,       FaultError::NetNameDeleted, FaultError::Short,
};

// Every kind of operation that the file services report: the rows of
// platform/file_operations.def.
inline constexpr auto& kFaultKinds = platform::kFileOperations;

// Returns the kind's name in a plan, its row's: "open", "create", "read",
// "write", "flush", "close", "rename", "remove", "attributes", "list", ...
const char* KindName(platform::FileOperation kind);
// Sets `kind` from its name; false for a name that is none.
bool ParseKind(std::string_view name, platform::FileOperation& kind);

// Returns the error's text in a plan: its Windows code ("112") or "short".
std::string ErrorText(FaultError error);
// Sets `error` from its text; false for a text that names none.
bool ParseError(std::string_view text, FaultError& error);

// Returns the code with which this build's backend fails for `error`: the
// Windows code itself in a Windows build; natively the nearest errno
// (112 ENOSPC, 5 EACCES, 32 EBUSY and 33 ETXTBSY, which the POSIX backend
// takes for a momentary hold as Windows takes 32 and 33, 2 ENOENT,
// 3 ENOTDIR, 29 and 30 EIO, 21 ENOMEDIUM, 64 ESTALE). Requires an error
// other than Short.
platform::OsErrorCode BackendCode(FaultError error);

// Returns true when the system gives `error` for an operation of `kind` in
// the field, as its row says: the errors of a name (2, 3) for the
// operations on a name, a full disk for those that allocate, read errors
// for reads, a short count for reads and writes only, and so on.
bool ErrorApplies(platform::FileOperation kind, FaultError error);

// Returns true for the kinds whose failures the file services retry while
// the error says that another program holds the file (platform/retry.h).
bool IsRetriedKind(platform::FileOperation kind);

struct FaultPlan {
  platform::FileOperation kind = platform::FileOperation::Open;
  // The operation: the nth (from 1) of its kind in the run; or, when 0, the
  // first of its kind that acts on `file`.
  int nth = 1;
  // A course file's name relative to the course folder, "\" between its
  // names ("a\b\x.js"); an operation on an open file acts on the name the
  // file was opened or created by. Used when nth is 0.
  std::string file;
  FaultError error = FaultError::AccessDenied;
  // Also fails every attempt that repeats the operation on the same names
  // right after it (a hold that outlasts the retries); else only the one.
  bool persistent = false;
};

bool operator==(const FaultPlan& a, const FaultPlan& b);

// Returns the plan's one line: kind, the place (nth, or the file), the
// error, and "persistent" where it is: "rename 3 112", "write 5 short",
// "open a\x.js 32 persistent".
std::string PrintPlan(const FaultPlan& plan);

// Parses a line that PrintPlan made (fields separated by spaces; a file
// name holds none); nullopt for anything else, a kind without the error
// (ErrorApplies) included.
std::optional<FaultPlan> ParsePlan(std::string_view line);

// One operation of a recorded run: its kind, its place among those of its
// kind (from 1), and the name it acted on (for an operation on an open
// file, the name the file was opened or created by).
struct RecordedStep {
  platform::FileOperation kind;
  int nth;
  std::string path;
  bool ok;
};

// A file seam that applies one plan (or none, to record a run) and records
// every operation of the run, the failed one included. Installs itself for
// its lifetime over the seam that was installed before, and restores it.
// Not thread-safe, as the seam itself.
class PlanSeam : public platform::FileSeam {
 public:
  // `courseFolder`: the folder against which the plan's `file` is resolved
  // (the program's own path of the course, as the run is given it).
  PlanSeam(std::optional<FaultPlan> plan, std::string courseFolder);
  ~PlanSeam();
  PlanSeam(const PlanSeam&) = delete;
  PlanSeam& operator=(const PlanSeam&) = delete;

  // True once the plan's operation was reached (and failed or cut short).
  bool met() const { return met_; }
  // The name the failed operation acted on (see RecordedStep::path), once
  // met; for a rename, its source.
  const std::string& metPath() const { return metPath_; }
  // The code the run was failed with, once met (0 for Short).
  platform::OsErrorCode metCode() const { return metCode_; }
  // Every operation of the run, in order.
  const std::vector<RecordedStep>& steps() const { return steps_; }

  platform::OsStatus Before(const platform::FileEvent& event) override;
  void After(const platform::FileEvent& event, platform::OsStatus result) override;
  std::size_t LongestWrite(const platform::FileEvent& event) override;
  std::size_t LongestRead(const platform::FileEvent& event) override;

 private:
  // True when `event` (counted already) is the plan's operation, or
  // repeats it.
  bool Selects(const platform::FileEvent& event);
  std::string NameOf(const platform::FileEvent& event) const;
  // The most bytes that the call of `event` may take, when the plan cuts
  // it short; else 0.
  std::size_t ShortLimit(const platform::FileEvent& event);

  std::optional<FaultPlan> plan_;
  std::string courseFolder_;
  platform::FileSeam* previous_;
  std::map<std::intptr_t, std::string> openNames_;  // handle -> the name it was opened by
  std::map<platform::FileOperation, int> seen_;       // operations met so far, by kind
  std::vector<RecordedStep> steps_;
  std::vector<std::size_t> made_;  // the steps being made, innermost last
  bool met_ = false;
  bool repeating_ = false;  // a persistent plan's repeats are still being failed
  std::string metPath_, metTarget_;
  platform::OsErrorCode metCode_ = 0;
};

// How a course is run under a plan: an update without backups, one with
// them (/BACKUP), or the undo (/UNDO) of a course that a /BACKUP run
// updated.
enum class RunMode { Update, Backup, Undo };

// Returns "update", "backup", "undo"; sets `mode` from such a name.
const char* ModeName(RunMode mode);
bool ParseMode(std::string_view name, RunMode& mode);

// A whole tree's files: relative name ("a\b.js") to bytes.
using TreeBytes = std::map<std::string, std::string>;

// A file's line in a run's log: the file's full path (ANSI bytes, as
// logged; a folder's, where the walk could not enter it) and whether it
// was logged as failed (else converted, or in the undo restored).
struct LoggedResult {
  std::string path;
  bool failed = false;
};

// What one run did, as the one who ran it saw it.
struct RunOutcome {
  RunMode mode = RunMode::Update;
  int exitCode = 0;
  // The log's last line, UTF-8. The window writes none: there it holds the
  // error box's text (empty when none showed), and `exitCode` is what the
  // model makes of what the window showed (exitInClosingLine false).
  std::string closingLine;
  bool exitInClosingLine = true;
  std::vector<LoggedResult> logged;         // the files' lines before it
  std::string courseFolder;                 // the course's path as the run was given it
  bool met = false;                         // PlanSeam::met
  std::string metPath;                      // PlanSeam::metPath
  platform::OsErrorCode metCode = 0;        // PlanSeam::metCode
  std::optional<FaultPlan> plan;
};

// The verdict on runs: how many outcomes were checked, and each loss or
// wrong outcome found, described.
struct CheckReport {
  int outcomesChecked = 0;
  std::vector<std::string> losses;
  bool ok() const { return losses.empty(); }
  void Merge(const CheckReport& other);
};

// The course of the campaign: its files' bytes before any run (`before`),
// after a run that met no fault in each mode (`clean`), and what a
// conversion makes of each file (the tests' reference conversion).
struct CourseModel {
  TreeBytes before;                      // as laid out for the mode's run
  TreeBytes clean;                       // after the mode's run without faults
  std::map<std::string, std::string> converted;  // the course files that need the update: name -> converted bytes
  int cleanExit = 0;                     // the exit code of the mode's run without faults
};

// Checks the course after a run under a plan, with the tests' own model,
// not the program's code:
//   - every course file holds its original bytes or its converted bytes;
//   - every backup holds the original of its file; any other new file is
//     a temporary beside a course file;
//   - a file that the run logged as converted (restored) is converted
//     (restored), one logged as failed is as it was, and so is every file
//     below a folder logged as failed; every file that the run converted
//     (restored) has its line, and the closing line counts them;
//   - the exit code and the closing line agree with what happened: 0 with
//     every file done, 3 with the failed files named, 4 with the failing
//     file and the system's reason, 2 with nothing changed;
//   - ver.txt holds 1.0.2 only where the update completed; the undo puts
//     ver.txt back last: after its exit 4, ver.txt and its copy are as they
//     were (but where the copy's deletion failed, after ver.txt's restore);
//   - nothing outside the course changed (`outsideBefore`, `outsideAfter`).
// Where the plan told the run that a folder is gone ("not found" on its pin
// or listing), or the undo that ver.txt's copy is, what lies below stays
// as it was without a line: the run cannot know better.
CheckReport CheckRun(const CourseModel& model, const RunOutcome& run, const TreeBytes& after,
                     const TreeBytes& outsideBefore, const TreeBytes& outsideAfter);

// Checks the course after a second run without faults (`again`, whose
// outcome is `rerun`, with the model's clean exit code) that followed the
// run `run`: it must be in the state
// of a run that never met a fault (model.clean); in an update without
// backups a backup whose deletion the first run saw fail may stay, holding
// the original.
CheckReport CheckSecondRun(const CourseModel& model, const RunOutcome& run, const RunOutcome& rerun,
                           const TreeBytes& again);

}  // namespace nbrtest
