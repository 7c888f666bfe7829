// The campaign's independent check: the course and its log against the
// tests' model (campaign_course.h), never against the program's own code.
#include <algorithm>
#include <set>

#include "platform/text.h"
#include "tests/fault/campaign/campaign_course.h"
#include "tests/fault/campaign/fault_plan.h"
#include "tests/support/course_model.h"

namespace nbrtest {
namespace {

constexpr std::string_view kTemporary = kModelTemporarySuffix;

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Collects the losses of one run, each counted as an outcome checked.
class Verdict {
 public:
  explicit Verdict(std::string context) : context_(std::move(context)) {}
  // Counts one outcome; a loss when `held` is false.
  void Expect(bool held, const std::string& what) {
    ++report_.outcomesChecked;
    if (!held) report_.losses.push_back(context_ + ": " + what);
  }
  CheckReport report() const { return report_; }

 private:
  std::string context_;
  CheckReport report_;
};

std::string ContextOf(const RunOutcome& run, const char* which) {
  return std::string(ModeName(run.mode)) + " " + (run.plan ? PrintPlan(*run.plan) : std::string("(no fault)")) +
         ", " + which + " (exit " + std::to_string(run.exitCode) + ")";
}

// The course-relative name of a path the run logged or failed on.
std::string Relative(const RunOutcome& run, const std::string& path) {
  const std::string prefix = run.courseFolder + "\\";
  return path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : path;
}

bool MetRemove(const RunOutcome& run) { return run.met && run.plan && run.plan->kind == platform::FileOperation::Remove; }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool IsBelow(const std::string& name, const std::string& folder) {
  return folder.empty() || name.compare(0, folder.size() + 1, folder + "\\") == 0;
}

// True when the run was told that a folder is gone (pinning or listing it
// failed with "not found"): it passes over the folder as over one that is
// gone, so `name` below it may stay as it was.
bool VanishedFrom(const RunOutcome& run, const std::string& name) {
  if (!run.met || !run.plan) return false;
  const platform::FileOperation kind = run.plan->kind;
  const FaultError error = run.plan->error;
  if (kind != platform::FileOperation::Pin && kind != platform::FileOperation::List) return false;
  if (error != FaultError::FileNotFound && error != FaultError::PathNotFound) return false;
  return IsBelow(name, run.metPath == run.courseFolder ? std::string() : Relative(run, run.metPath));
}

// True when the undo was told that ver.txt's copy is not there (its open
// failed with "not found"): it leaves ver.txt as it is, and says so.
bool CopyVanished(const RunOutcome& run, const std::string& name) {
  if (run.mode != RunMode::Undo || !run.met || !run.plan) return false;
  if (run.plan->error != FaultError::FileNotFound && run.plan->error != FaultError::PathNotFound) return false;
  return Relative(run, run.metPath) == "ver_v1_0_0.txt" && (name == "ver.txt" || name == "ver_v1_0_0.txt") &&
         Contains(run.closingLine, "ver.txt は");
}

// True when `name` (or a folder above it) has a failure line in the log.
bool NamedAsFailed(const RunOutcome& run, const std::string& name) {
  return std::any_of(run.logged.begin(), run.logged.end(), [&](const LoggedResult& line) {
    if (!line.failed) return false;
    const std::string logged = Relative(run, line.path);
    return logged == name || IsBelow(name, line.path == run.courseFolder ? std::string() : logged);
  });
}

// True when `after` is the model's clean state, but for what a run without
// backups may leave where it met a failed deletion: a backup that holds
// its file's original.
bool IsCleanState(const CourseModel& model, const RunOutcome& run, const TreeBytes& after, std::string& why) {
  for (const auto& [name, bytes] : model.clean) {
    const auto found = after.find(name);
    if (VanishedFrom(run, name) || CopyVanished(run, name)) {
      const auto before = model.before.find(name);
      const bool asBefore = before != model.before.end() ? found != after.end() && found->second == before->second
                                                         : found == after.end();
      if (asBefore || (found != after.end() && found->second == bytes)) continue;
    }
    if (found == after.end()) {
      why = name + " is missing";
      return false;
    }
    if (found->second != bytes) {
      why = name + " holds other bytes than a run without faults leaves";
      return false;
    }
  }
  for (const auto& [name, bytes] : after) {
    if (model.clean.count(name) != 0) continue;
    if ((VanishedFrom(run, name) || CopyVanished(run, name)) && model.before.count(name) &&
        model.before.at(name) == bytes) {
      continue;
    }
    const std::string owner = ModelOwnerOfBackup(name);
    const bool keptBackup = run.mode == RunMode::Update && MetRemove(run) && !owner.empty() &&
                            model.before.count(owner) != 0 && model.before.at(owner) == bytes;
    if (!keptBackup) {
      why = name + " is left over";
      return false;
    }
  }
  return true;
}

// The bytes of `name` in `tree`, or "<missing>".
std::string BytesOf(const TreeBytes& tree, const std::string& name) {
  const auto found = tree.find(name);
  return found != tree.end() ? found->second : std::string("<missing>");
}

// The count of files done (converted, or restored) that the closing line
// gives: the number before " 件、失敗"; -1 when it has none.
int ClosingCount(const std::string& closingLine) {
  const std::size_t at = closingLine.find(" 件、失敗");
  if (at == std::string::npos) return -1;
  std::size_t start = at;
  while (start > 0 && closingLine[start - 1] >= '0' && closingLine[start - 1] <= '9') --start;
  return start == at ? -1 : std::stoi(closingLine.substr(start, at - start));
}

}  // namespace

CheckReport CheckRun(const CourseModel& model, const RunOutcome& run, const TreeBytes& after,
                     const TreeBytes& outsideBefore, const TreeBytes& outsideAfter) {
  Verdict verdict(ContextOf(run, "the run"));
  verdict.Expect(outsideAfter == outsideBefore, "the folder beside the course changed");

  // Every file holds what it held, or what a run without faults makes of it.
  for (const auto& [name, bytes] : after) {
    const auto before = model.before.find(name);
    const auto clean = model.clean.find(name);
    const bool asBefore = before != model.before.end() && before->second == bytes;
    const bool asClean = clean != model.clean.end() && clean->second == bytes;
    if (asBefore || asClean) continue;
    if (before != model.before.end() || clean != model.clean.end()) {
      verdict.Expect(false, name + " holds bytes that are neither its original nor its conversion");
      continue;
    }
    const std::string owner = ModelOwnerOfBackup(name);
    if (!owner.empty() && model.before.count(owner) != 0) {
      verdict.Expect(run.mode != RunMode::Undo && model.before.at(owner) == bytes,
                     name + " is a backup that does not hold its file's original");
    } else {
      verdict.Expect(EndsWith(name, kTemporary) && model.before.count(name.substr(0, name.size() - kTemporary.size())),
                     name + " is a file that no run makes");
    }
  }
  for (const auto& [name, bytes] : model.before) {
    // A name that stays in a run without faults is never lost on the way.
    if (model.clean.count(name) != 0) verdict.Expect(after.count(name) != 0, name + " is lost");
  }

  // The log's lines agree with the files.
  for (const LoggedResult& line : run.logged) {
    const std::string name = Relative(run, line.path);
    const auto found = after.find(name);
    const bool folder = line.path == run.courseFolder ||
                        std::any_of(model.before.begin(), model.before.end(),
                                    [&](const auto& file) { return IsBelow(file.first, name); });
    if (line.failed && folder) {
      // A folder that the walk could not enter: everything below it as it was.
      for (const auto& [file, bytes] : model.before) {
        if (line.path != run.courseFolder && !IsBelow(file, name)) continue;
        if (file == "ver.txt" || ModelOwnerOfBackup(file) == "ver.txt") continue;
        const auto now = after.find(file);
        verdict.Expect(now != after.end() && now->second == bytes,
                       file + " is below the folder logged as failed but is not as it was");
      }
    } else if (line.failed) {
      const bool asBefore = found != after.end() && model.before.count(name) && found->second == model.before.at(name);
      // An undo that could not delete the backup after putting it back
      // fails the file, which holds its backup's bytes then, beside it.
      const std::string backup = ModelBackupName(name);
      const bool restoredBesideBackup = run.mode == RunMode::Undo && found != after.end() &&
                                        model.clean.count(name) && found->second == model.clean.at(name) &&
                                        after.count(backup) && after.at(backup) == model.clean.at(name);
      verdict.Expect(asBefore || restoredBesideBackup, name + " was logged as failed but is not as it was");
    } else {
      verdict.Expect(found != after.end() && model.clean.count(name) && found->second == model.clean.at(name),
                     name + " was logged as done but is not");
    }
  }

  // Every file that the run converted (restored) has its line, and the
  // closing line counts them: a file's conversion in place without its
  // line is one that the log hides.
  std::set<std::string> doneLines;
  for (const LoggedResult& line : run.logged) {
    if (!line.failed) doneLines.insert(Relative(run, line.path));
  }
  for (const auto& [name, bytes] : model.converted) {
    const auto found = after.find(name);
    const auto before = model.before.find(name);
    if (found == after.end() || found->second != bytes || (before != model.before.end() && before->second == bytes)) {
      continue;
    }
    // An undo that could not delete the backup after putting the file
    // back fails it (see above).
    if (run.mode == RunMode::Undo && after.count(ModelBackupName(name)) != 0) continue;
    verdict.Expect(doneLines.count(name) != 0, name + " was converted but has no line in the log");
  }
  if (run.exitInClosingLine) {
    const int counted = ClosingCount(run.closingLine);
    verdict.Expect(counted == static_cast<int>(doneLines.size()),
                   "the closing line counts " + std::to_string(counted) + " files done, the log has " +
                       std::to_string(doneLines.size()));
  }

  // The exit code and the closing line agree with what happened.
  if (run.exitInClosingLine) {
    verdict.Expect(Contains(run.closingLine, ModelExitCodeText(run.exitCode)), "the closing line does not give the exit code");
  }
  const auto version = after.find("ver.txt");
  const std::string versionBytes = version != after.end() ? version->second : std::string("<missing>");
  const bool failedLines = std::any_of(run.logged.begin(), run.logged.end(), [](const LoggedResult& l) { return l.failed; });
  std::string why;
  switch (run.exitCode) {
    case model_exit::kDone: {
      verdict.Expect(!failedLines, "exit 0 with files logged as failed");
      const bool clean = IsCleanState(model, run, after, why);
      verdict.Expect(clean, "exit 0, but " + why);
      break;
    }
    case model_exit::kFailedFiles:
      verdict.Expect(failedLines, "exit 3 without a file logged as failed");
      verdict.Expect(versionBytes == model.clean.at("ver.txt"), "exit 3, but ver.txt holds \"" + versionBytes + "\"");
      for (const auto& [name, bytes] : model.converted) {
        const bool done = after.count(name) && after.at(name) == bytes;
        verdict.Expect(done || NamedAsFailed(run, name) || VanishedFrom(run, name),
                       "exit 3, but " + name + " is not done and not named as failed");
      }
      break;
    case model_exit::kIoError: {
      verdict.Expect(run.met, "exit 4 without a fault");
      if (!run.met) break;
      std::string file = run.metPath;
      if (EndsWith(file, kTemporary)) file.resize(file.size() - kTemporary.size());
      verdict.Expect(Contains(run.closingLine, platform::WideToUtf8(platform::AnsiToWide(file))),
                     "exit 4, but the closing line does not name " + Relative(run, file));
      verdict.Expect(Contains(run.closingLine, platform::SystemMessage(run.metCode)),
                     "exit 4, but the closing line does not give the system's reason");
      if (run.mode != RunMode::Undo) {
        verdict.Expect(versionBytes != "1.0.2", "exit 4, but ver.txt holds 1.0.2");
      } else {
        // The undo puts ver.txt back last: an error before that leaves
        // ver.txt and its copy as they were. Only the copy's deletion
        // comes after ver.txt is put back.
        const std::string copy = ModelBackupName("ver.txt");
        const bool asBefore = BytesOf(after, "ver.txt") == BytesOf(model.before, "ver.txt") &&
                              BytesOf(after, copy) == BytesOf(model.before, copy);
        const bool copyLeft = Relative(run, file) == copy &&
                              BytesOf(after, "ver.txt") == BytesOf(model.clean, "ver.txt") &&
                              BytesOf(after, copy) == BytesOf(model.before, copy);
        verdict.Expect(asBefore || copyLeft, "exit 4 of an undo, but ver.txt holds \"" + versionBytes +
                                                 "\" and its copy \"" + BytesOf(after, copy) +
                                                 "\": not as they were before it");
      }
      break;
    }
    case model_exit::kNotInstallFolder:
      verdict.Expect(after == model.before, "exit 2 (no install folder), but the course changed");
      break;
    default:
      verdict.Expect(false, "exit " + std::to_string(run.exitCode) + " is no outcome of a run");
  }
  return verdict.report();
}

CheckReport CheckSecondRun(const CourseModel& model, const RunOutcome& run, const RunOutcome& rerun,
                           const TreeBytes& again) {
  Verdict verdict(ContextOf(run, "the run after it") + ", rerun exit " + std::to_string(rerun.exitCode));
  verdict.Expect(rerun.exitCode == model.cleanExit,
                 "the run without faults does not end with exit " + std::to_string(model.cleanExit));
  std::string why;
  const bool clean = IsCleanState(model, run, again, why);
  verdict.Expect(clean, "after the run without faults " + why);
  return verdict.report();
}

}  // namespace nbrtest
