// An update run from the command line: the same install-folder and engine
// calls as the window's, on the caller's thread, with no box; what happened
// is its exit code and the closing line of its log.
#pragma once

#include <string>

#include "engine/progress_log.h"
#include "engine/run_sink.h"
#include "ui/run_log.h"
#include "ui/switches.h"

namespace ui {

struct UnattendedRun {
  std::string folder;  // the install folder, ANSI bytes
  bool keepBackup = false;
  bool check = false;  // change nothing: log each file that needs the update
  // Also shown each file's line (the window's Memo1), not owned; may be null.
  engine::ProgressSink* shown = nullptr;
  // Beats before each file, between chunks, during a batch's flush and
  // renames (the window's), not owned; may be null.
  engine::Heartbeat* heartbeat = nullptr;
  // The log file, not owned; may be null or not open.
  RunLog* log = nullptr;
  // The folder as the closing line names it; empty: `folder` decoded.
  std::wstring shownFolder;
  // False when the folder as given has a character that the ANSI code page
  // cannot spell: no call of the walk would reach it.
  bool folderSpelled = true;
  // Take the update back from its backups (engine::UndoFolder, then
  // install::RestoreOldVersion) instead of updating.
  bool undo = false;
};

// Runs the update, or with `check` the check, of `run.folder` and returns
// the exit code:
//   - `folderSpelled` false, no such folder, or CheckInstallFolder false:
//     kExitNotInstallFolder, nothing touched, the closing line saying which;
//   - else IsOldVersion, ExpectNewVersionWritable (a ver.txt that could
//     not be replaced at the end ends the run before its first change),
//     then UpdateFolder at depth 0, KeepOldVersion where `keepBackup` and
//     ver.txt names an old version, and WriteNewVersion: kExitDone, or
//     kExitFailedFiles when a file was logged as failed;
//   - with `undo`, UndoFolder at depth 0 and RestoreOldVersion: kExitDone,
//     or kExitFailedFiles when a file was logged as failed; the closing
//     line says so where ver.txt had no copy to restore; kExitNothingToUndo
//     where nothing at all was taken back (no file, no copy of ver.txt) and
//     ver.txt names 1.0.2: the update stays (one made without /BACKUP);
//   - with `check`, ver.txt logged as failed first where
//     ExpectNewVersionWritable throws, then CheckFolder, nothing changed:
//     kExitUpdateNeeded when ver.txt does not name 1.0.2 (IsNewVersion) or
//     an update would change a file (Outcome::Due), else kExitDone; the
//     files that an update would fail are logged as failed and leave the
//     code as it is;
//   - platform::IoError anywhere: kExitIoError, where it was raised.
// Each file's line goes to the log and to `shown`; then the log gets the
// closing line (ClosingLine). An error in writing the log ends the run as
// any I/O error does.
int RunUnattended(const UnattendedRun& run);

// The counts of a run, for its closing line.
struct RunCounts {
  int converted = 0;
  int failed = 0;
  int due = 0;
  int restored = 0;
};

// Returns the log's closing line: "結果：", `outcome` or where it is null
// the outcome of `code` (kExitCodes; for kExitDone, `wasOld` tells an
// update done now from one found done), then in parentheses the folder, the counts and the
// exit code; for an I/O error the error's text follows, on the same line.
std::wstring ClosingLine(int code, bool check, bool wasOld, const std::wstring& folder, const RunCounts& counts,
                         const std::wstring& error = {}, const wchar_t* outcome = nullptr);

// Returns the closing line of an undo: its outcome, then as ClosingLine
// the folder, the files taken back, the failures and the exit code; where
// ver.txt was not restored (`versionRestored` false, no I/O error), a
// sentence that says so before the parentheses.
std::wstring UndoClosingLine(int code, bool versionRestored, const std::wstring& folder, const RunCounts& counts,
                             const std::wstring& error = {}, const wchar_t* outcome = nullptr);

}  // namespace ui
