/*
 * Carries out one update, check or undo without asking anything and turns what happened into an
 * exit code and a closing log line. RunUnattended passes a RunLines to the engine as its sink;
 * this counts each outcome while forwarding the line to the window and the log. Those counts then
 * help to choose the exit code and fill the closing line. The install folder is checked before any
 * work, and ver.txt is dealt with after the files. An I/O error skips the remaining steps but
 * still leads to the closing line.
 */
#include "ui/unattended_run.h"

#include "engine/file_conversion.h"
#include "engine/folder_walk.h"
#include "install/install_folder.h"
#include "platform/code_page.h"
#include "platform/files.h"
#include "platform/io_error.h"
#include "platform/text.h"
#include "ui/error_text.h"
#include "ui/messages.h"

namespace ui {
namespace {

// Counts the run's lines and hands each on to the log and to the window.
class RunLines : public engine::ProgressSink {
 public:
  RunLines(RunLog* log, engine::ProgressSink* shown) : log_(log), shown_(shown) {}
  void FileLogged(const engine::LoggedFile& file) override {
    switch (file.outcome) {
      case engine::Outcome::Converted: ++counts.converted; break;
      case engine::Outcome::Failed: ++counts.failed; break;
      case engine::Outcome::Due: ++counts.due; break;
      case engine::Outcome::Restored: ++counts.restored; break;
    }
    // The log comes last because its write can throw: by then the file is counted and the window
    // has its line.
    if (shown_ != nullptr) shown_->FileLogged(file);
    if (log_ != nullptr) log_->FileLogged(file);
  }
  RunCounts counts;

 private:
  RunLog* log_;
  engine::ProgressSink* shown_;
};

// The outcome that the closing line names for `code` after a run of the
// kind that `kind` picks (ExitCodeMeaning::update, check or undo).
const wchar_t* Outcome(int code, const wchar_t* ExitCodeMeaning::*kind) {
  const ExitCodeMeaning* meaning = FindExitCode(code);
  // The I/O error row fills all three kinds, so the result is not null. For example,
  // kExitNothingToUndo has no `update` text, and asking for it gives kResultIoError.
  if (meaning == nullptr || meaning->*kind == nullptr) meaning = FindExitCode(kExitIoError);
  return meaning->*kind;
}

// The error box's text on one line.
std::wstring OneLine(const std::wstring& text) {
  std::wstring line;
  for (wchar_t c : text) {
    if (c == L'\r' || c == L'\n') {
      // A run of breaks becomes one space, and breaks at the start vanish: "a\r\n\r\nb" gives "a
      // b".
      if (!line.empty() && line.back() != L' ') line += L' ';
    } else {
      line += c;
    }
  }
  return line;
}

}  // namespace

namespace {

// "（フォルダ：…、" the counts, the exit code "）" and the error's text.
std::wstring Particulars(int code, const std::wstring& folder, const wchar_t* countName, int count, int failed,
                         const std::wstring& error) {
  std::wstring line = messages::kFolder;
  line += folder;
  line += countName;
  line += std::to_wstring(count);
  line += messages::kFailed;
  line += std::to_wstring(failed);
  line += messages::kExitCode;
  line += std::to_wstring(code);
  line += messages::kEnd;
  if (!error.empty()) line += OneLine(error);
  return line;
}

}  // namespace

std::wstring ClosingLine(int code, bool check, bool wasOld, const std::wstring& folder, const RunCounts& counts,
                         const std::wstring& error, const wchar_t* outcome) {
  std::wstring line = messages::kResult;
  if (outcome == nullptr) {
    // kExitDone covers two cases in an update, and its table row words only the one done now. A
    // check takes its own text from the table, whatever `wasOld` is.
    outcome = code == kExitDone && !check && !wasOld
                  ? messages::kResultAlreadyUpdated
                  : Outcome(code, check ? &ExitCodeMeaning::check : &ExitCodeMeaning::update);
  }
  line += outcome;
  return line + Particulars(code, folder, check ? messages::kDue : messages::kConverted,
                            check ? counts.due : counts.converted, counts.failed, error);
}

std::wstring UndoClosingLine(int code, bool versionRestored, const std::wstring& folder, const RunCounts& counts,
                             const std::wstring& error, const wchar_t* outcome) {
  std::wstring line = messages::kResult;
  line += outcome != nullptr ? outcome : Outcome(code, &ExitCodeMeaning::undo);
  // Other codes stopped early or changed nothing, so their outcome needs no remark about ver.txt.
  if (!versionRestored && (code == kExitDone || code == kExitFailedFiles)) line += messages::kVersionNotRestored;
  return line + Particulars(code, folder, messages::kRestored, counts.restored, counts.failed, error);
}

int RunUnattended(const UnattendedRun& run) {
  RunLines lines(run.log, run.shown);
  bool wasOld = false;
  bool versionRestored = false;
  int code = kExitDone;
  std::wstring error;
  const wchar_t* outcome = nullptr;  // where the code's own text does not say it
  try {
    if (!run.folderSpelled) {
      code = kExitNotInstallFolder;
      outcome = messages::kResultFolderUnspelled;
    } else if (!install::CheckInstallFolder(run.folder)) {
      code = kExitNotInstallFolder;
      // Tells a path that is missing or is not a folder from a folder that lacks the expected
      // files. The code is the same for both; only the outcome text differs.
      const platform::FileAttributes attributes = platform::GetAttributes(run.folder);
      if (attributes == platform::kNoSuchFile || (attributes & platform::kAttrDirectory) == 0) {
        outcome = messages::kResultNoFolder;
      }
    } else {
      // Must be read before WriteNewVersion changes ver.txt: both the backup of ver.txt and the
      // closing line depend on the earlier state.
      wasOld = install::IsOldVersion(run.folder);
      if (run.check) {
        try {
          install::ExpectNewVersionWritable(run.folder);
        } catch (const platform::IoError& refused) {
          // What the update would fail on first, before any file.
          lines.FileLogged({.depth = 0, .path = refused.path(), .outcome = engine::Outcome::Failed, .ordinal = 0});
        }
        engine::CheckFolder(run.folder, 0, lines);
        // Failures do not count here: with ver.txt at the new version, 2 failed and 0 due files
        // still give kExitDone, while a single due file gives kExitUpdateNeeded.
        if (!install::IsNewVersion(run.folder) || lines.counts.due > 0) code = kExitUpdateNeeded;
      } else if (run.undo) {
        std::int32_t restoredCount = 0;
        engine::UndoRun undo{platform::CodePage::Ansi(), restoredCount, lines};
        engine::UndoFolder(run.folder, 0, undo);
        // Comes after the files, so an I/O error during the walk leaves ver.txt as it was. Files
        // logged as failed do not prevent it.
        versionRestored = install::RestoreOldVersion(run.folder);
        if (lines.counts.failed > 0) {
          code = kExitFailedFiles;
        } else if (lines.counts.restored == 0 && !versionRestored && install::IsNewVersion(run.folder)) {
          code = kExitNothingToUndo;  // an update without /BACKUP: it stays
        }
      } else {
        std::int32_t convertedCount = 0;
        engine::UpdateRun update{.keepBackup = run.keepBackup,
                                 .codePage = platform::CodePage::Ansi(),
                                 .convertedCount = convertedCount,
                                 .log = lines,
                                 .heartbeat = run.heartbeat};
        // A ver.txt that could not be replaced at the end stops the run
        // before its first change, not after every file is converted.
        install::ExpectNewVersionWritable(run.folder);
        engine::UpdateFolder(run.folder, 0, update);
        // Has to come before WriteNewVersion, while ver.txt still holds the old version.
        if (run.keepBackup && wasOld) install::KeepOldVersion(run.folder);
        // Written last: an IoError thrown by the walk jumps past this line, so ver.txt does not
        // name the new version after a run cut short. Files merely logged as failed do not stop
        // it.
        install::WriteNewVersion(run.folder);
        if (lines.counts.failed > 0) code = kExitFailedFiles;
      }
    }
  } catch (const platform::IoError& raised) {
    // Replaces any code chosen so far. Only IoError is turned into an exit code; other exceptions
    // pass on to the caller.
    code = kExitIoError;
    error = DescribeError(raised);
  }
  if (run.log != nullptr) {
    try {
      const std::wstring folder = run.shownFolder.empty() ? platform::AnsiToWide(run.folder) : run.shownFolder;
      run.log->WriteLine(run.undo ? UndoClosingLine(code, versionRestored, folder, lines.counts, error, outcome)
                                  : ClosingLine(code, run.check, wasOld, folder, lines.counts, error, outcome));
    } catch (const platform::IoError&) {
      // The log cannot report its own failure, so the exit code alone does, even when the work
      // itself had succeeded. A log that is not open does not get here, as WriteLine then returns
      // at once.
      code = kExitIoError;
    }
  }
  return code;
}

}  // namespace ui
