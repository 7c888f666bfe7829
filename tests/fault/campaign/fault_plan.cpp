/*
 * Turns fault plans into one line of text and back, and plays one plan against the file operations
 * of a run. The errors of each kind come from a table built from the operations' rows, so
 * ParsePlan refuses an error that its kind's row lacks. PlanSeam stands between the run and the
 * seam installed before it: Before counts and records an operation and fails it when the plan
 * selects it, and After settles the recorded result and keeps the names of open handles. Short
 * reads and writes take another way: LongestRead and LongestWrite answer with a smaller size
 * before Before counts the call.
 */
#include "tests/fault/campaign/fault_plan.h"

#include <algorithm>
#include <cerrno>
#include <sstream>

namespace nbrtest {

using platform::FileOperation;

namespace {

// The list does not own its errors: it points at an array that lives as long as the row
// initialized with it. Take rows by reference, as RowOf does.
struct KindRow {
  FileOperation kind;
  // The errors that the system gives for the kind in the field.
  std::initializer_list<FaultError> errors;
};

// One row per kind, with its errors: the rows of the table of file operations.
using enum FaultError;
// The errors of a row come in parentheses, so that their commas do not split them into several
// macro arguments. Put in front of such a group, this macro is called with it and leaves the bare
// list: (A, B) becomes A, B.
#define NBR_UNPARENTHESIZE(...) __VA_ARGS__
const KindRow kKindRows[] = {
#define NBR_FILE_OPERATION(Name, text, shape, effect, errors) {FileOperation::Name, {NBR_UNPARENTHESIZE errors}},
#include "platform/file_operations.def"
};
#undef NBR_UNPARENTHESIZE

const KindRow& RowOf(FileOperation kind) {
  for (const KindRow& row : kKindRows) {
    if (row.kind == kind) return row;
  }
  return kKindRows[0];  // every kind has its row: both come from the same rows
}

bool IsHandleKind(FileOperation kind) { return platform::ShapeOf(kind) == platform::OperationShape::OnHandle; }

bool IsOpening(FileOperation kind) { return platform::ShapeOf(kind) == platform::OperationShape::Opening; }

bool AllDigits(std::string_view text) {
  // all_of is true for an empty range, so the empty text needs its own test.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

const char* KindName(FileOperation kind) { return platform::TextOf(kind); }

bool ParseKind(std::string_view name, FileOperation& kind) {
  for (FileOperation candidate : kFaultKinds) {
    if (name == platform::TextOf(candidate)) {
      kind = candidate;
      return true;
    }
  }
  return false;
}

std::string ErrorText(FaultError error) {
  return error == FaultError::Short ? "short" : std::to_string(static_cast<int>(error));
}

bool ParseError(std::string_view text, FaultError& error) {
  for (FaultError candidate : kFaultErrors) {
    // Compares with the printed form instead of reading a number, so only the exact text that
    // ErrorText makes is taken: "32" is, "032" is not.
    if (text == ErrorText(candidate)) {
      error = candidate;
      return true;
    }
  }
  return false;
}

platform::OsErrorCode BackendCode(FaultError error) {
#ifdef _WIN32
  return static_cast<platform::OsErrorCode>(error);
#else
  switch (error) {
    case FaultError::FileNotFound: return ENOENT;
    case FaultError::PathNotFound: return ENOTDIR;
    case FaultError::AccessDenied: return EACCES;
    case FaultError::NotReady: return ENOMEDIUM;
    case FaultError::WriteFault:
    case FaultError::ReadFault: return EIO;
    case FaultError::SharingViolation: return EBUSY;
    case FaultError::LockViolation: return ETXTBSY;
    case FaultError::NetNameDeleted: return ESTALE;
    case FaultError::DiskFull: return ENOSPC;
    case FaultError::Short: break;
  }
  return EIO;
#endif
}

bool ErrorApplies(FileOperation kind, FaultError error) {
  const auto& errors = RowOf(kind).errors;
  return std::find(errors.begin(), errors.end(), error) != errors.end();
}

bool IsRetriedKind(FileOperation kind) {
  return kind == FileOperation::Rename || kind == FileOperation::Remove || kind == FileOperation::Create;
}

bool operator==(const FaultPlan& a, const FaultPlan& b) {
  // `file` counts only when nth is 0; two plans that both say nth 3 are equal even if their unused
  // file names differ.
  return a.kind == b.kind && a.nth == b.nth && (a.nth != 0 || a.file == b.file) && a.error == b.error &&
         a.persistent == b.persistent;
}

std::string PrintPlan(const FaultPlan& plan) {
  std::string line = KindName(plan.kind);
  line += ' ';
  line += plan.nth > 0 ? std::to_string(plan.nth) : plan.file;
  line += ' ';
  line += ErrorText(plan.error);
  if (plan.persistent) line += " persistent";
  return line;
}

std::optional<FaultPlan> ParsePlan(std::string_view line) {
  std::vector<std::string> fields;
  std::istringstream in{std::string(line)};
  for (std::string field; in >> field;) fields.push_back(field);
  if (fields.size() < 3 || fields.size() > 4) return std::nullopt;
  FaultPlan plan;
  if (!ParseKind(fields[0], plan.kind) || !ParseError(fields[2], plan.error)) return std::nullopt;
  if (!ErrorApplies(plan.kind, plan.error)) return std::nullopt;
  if (AllDigits(fields[1])) {
    // Nine digits at most: 999999999 still fits a 32-bit int, so std::stoi cannot throw for a
    // longer number.
    if (fields[1].size() > 9) return std::nullopt;
    plan.nth = std::stoi(fields[1]);
    // 0 is the mark for "named by file", so it cannot be given as a place.
    if (plan.nth == 0) return std::nullopt;
  } else {
    // The default of nth is 1, so it must be cleared here for `file` to be used.
    plan.nth = 0;
    plan.file = fields[1];
  }
  if (fields.size() == 4) {
    if (fields[3] != "persistent") return std::nullopt;
    plan.persistent = true;
  }
  return plan;
}

PlanSeam::PlanSeam(std::optional<FaultPlan> plan, std::string courseFolder)
    : plan_(std::move(plan)), courseFolder_(std::move(courseFolder)), previous_(platform::SetFileSeam(this)) {}

// Seams must end in the reverse order of their making; otherwise this would put back a seam that
// is already gone.
PlanSeam::~PlanSeam() { platform::SetFileSeam(previous_); }

std::string PlanSeam::NameOf(const platform::FileEvent& event) const {
  if (!IsHandleKind(event.operation)) return std::string(event.path);
  // A handle whose opening was not recorded gives an empty name, which never matches a plan's
  // file.
  const auto found = openNames_.find(event.handle);
  return found != openNames_.end() ? found->second : std::string();
}

bool PlanSeam::Selects(const platform::FileEvent& event) {
  if (!plan_ || event.operation != plan_->kind) return false;
  // After the first hit neither the place nor the file is compared again. The first operation of
  // this kind that is no repeat clears repeating_ for good; operations of other kinds have
  // returned above and do not end the repeats.
  if (met_) {
    // A persistent plan fails the repeats of its operation right after it.
    repeating_ = repeating_ && plan_->persistent && event.path == metPath_ && event.target == metTarget_;
    return repeating_;
  }
  // Before has already counted this event, so the count is compared as it is; ShortLimit, asked
  // earlier, has to add one.
  if (plan_->nth > 0) return seen_[event.operation] == plan_->nth;
  return NameOf(event) == courseFolder_ + "\\" + plan_->file;
}

platform::OsStatus PlanSeam::Before(const platform::FileEvent& event) {
  const int nth = ++seen_[event.operation];
  const std::string name = NameOf(event);
  // Entered as done for now; After, or the planned failure below, sets the real result.
  steps_.push_back({event.operation, nth, name, true});
  const bool wasMet = met_;
  // A short count strikes once. Selects still runs for later events, since it also keeps
  // repeating_ up to date.
  if (Selects(event) && (plan_->error != FaultError::Short || !wasMet)) {
    if (!wasMet) {
      met_ = true;
      repeating_ = true;
      metPath_ = name;
      metTarget_ = std::string(event.target);
      metCode_ = plan_->error == FaultError::Short ? 0 : BackendCode(plan_->error);
    }
    if (plan_->error != FaultError::Short) {
      // The planned failure is settled here: the step does not go onto made_, and the seam below
      // is not asked.
      steps_.back().ok = false;
      return platform::OsStatus::Error(BackendCode(plan_->error));
    }
  }
  // Keeps an index, not a pointer: operations made inside this one append to steps_, which may
  // move its elements.
  made_.push_back(steps_.size() - 1);
  return previous_ != nullptr ? previous_->Before(event) : platform::OsStatus();
}

void PlanSeam::After(const platform::FileEvent& event, platform::OsStatus result) {
  if (!made_.empty()) {
    steps_[made_.back()].ok = result.ok();
    made_.pop_back();
  }
  if (result.ok() && IsOpening(event.operation)) openNames_[event.handle] = std::string(event.path);
  // Forgotten even when the close failed, since the system may give the same handle value to
  // another file later.
  if (event.operation == FileOperation::Close) openNames_.erase(event.handle);
  if (previous_ != nullptr) previous_->After(event, result);
}

// Returns 0 for "no limit". For two bytes or more the limit is below the size asked: 2 gives 1, 3
// gives 2, 100 gives 34. A call for a single byte cannot be cut and keeps its size.
std::size_t PlanSeam::ShortLimit(const platform::FileEvent& event) {
  if (!plan_ || met_ || plan_->error != FaultError::Short || event.operation != plan_->kind) return 0;
  // With nth 5, the call is selected while four of its kind have been counted, because Before has
  // not yet seen this one.
  const bool selected = plan_->nth > 0 ? seen_[event.operation] + 1 == plan_->nth
                                       : NameOf(event) == courseFolder_ + "\\" + plan_->file;
  // The call hands over a third of what was asked (at least a byte).
  return selected && event.size > 1 ? event.size / 3 + 1 : 0;
}

std::size_t PlanSeam::LongestWrite(const platform::FileEvent& event) {
  const std::size_t limit = ShortLimit(event);
  // The plan's own limit goes before that of the seam below, which is asked only when this one
  // sets none.
  return limit != 0 ? limit : previous_ != nullptr ? previous_->LongestWrite(event) : 0;
}

std::size_t PlanSeam::LongestRead(const platform::FileEvent& event) {
  const std::size_t limit = ShortLimit(event);
  return limit != 0 ? limit : previous_ != nullptr ? previous_->LongestRead(event) : 0;
}

const char* ModeName(RunMode mode) {
  switch (mode) {
    case RunMode::Update: return "update";
    case RunMode::Backup: return "backup";
    case RunMode::Undo: return "undo";
  }
  return "update";
}

bool ParseMode(std::string_view name, RunMode& mode) {
  for (RunMode candidate : {RunMode::Update, RunMode::Backup, RunMode::Undo}) {
    if (name == ModeName(candidate)) {
      mode = candidate;
      return true;
    }
  }
  return false;
}

void CheckReport::Merge(const CheckReport& other) {
  outcomesChecked += other.outcomesChecked;
  // ok() looks only at the losses, so one loss in any merged report makes the whole report fail.
  losses.insert(losses.end(), other.losses.begin(), other.losses.end());
}

}  // namespace nbrtest
