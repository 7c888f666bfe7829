// The tests' own model of what a run makes and says, written apart from the
// program's code (engine/course_names.h, engine/log_texts.h, ui/messages.h,
// ui/switches.h), so that a checker that uses it judges the program instead
// of agreeing with it: the names of a backup and of a temporary, the texts
// after a path in a log line, the exit codes and how a closing line gives
// one, and which files of a course a run treats, in the walk's order.
#pragma once

#include <string>
#include <vector>

namespace nbrtest {

// "_v1_0_0" before the extension ("a\x_v1_0_0.js" of "a\x.js"; a name
// without an extension ends with it).
std::string ModelBackupName(const std::string& name);
// The name whose backup `name` is ("a\x.js" of "a\x_v1_0_0.js"), or empty
// when `name` is no backup's.
std::string ModelOwnerOfBackup(const std::string& name);
// The temporary beside `name` that its conversion writes first.
inline constexpr char kModelTemporarySuffix[] = ".nbrtmp";
inline std::string ModelTemporaryName(const std::string& name) { return name + kModelTemporarySuffix; }

// The texts after a file's path in a line of the log or of Memo1, UTF-8.
namespace model_log {
inline constexpr char kConverted[] = "  アップデート成功：";  // then the count and kOrdinalEnd
inline constexpr char kRestored[] = "  元に戻しました：";     // then the count and kOrdinalEnd
inline constexpr char kOrdinalEnd[] = "件目";
inline constexpr char kFailed[] = "  失敗";
inline constexpr char kDue[] = "  アップデートが必要";
}  // namespace model_log

// The exit codes of a run, as deployment tools are told them.
namespace model_exit {
inline constexpr int kDone = 0;
inline constexpr int kNotInstallFolder = 2;
inline constexpr int kFailedFiles = 3;
inline constexpr int kIoError = 4;
inline constexpr int kUpdateNeeded = 20;
}  // namespace model_exit

// The end of a closing line's parentheses that gives `code`, UTF-8:
// "終了コード 3）".
std::string ModelExitCodeText(int code);

// The files below `folder` (full paths, ANSI bytes) that a run treats and
// that need the update by the reference (ReferenceNeedsUpdate), in the
// walk's order, each with its log line's depth: a folder's files in the
// listing's order, names ending in ".js" or ".htm" in any case that are no
// backup's, hidden and system entries left out; then its subfolders (no
// links) at a depth two more; a line is indented by two spaces a depth.
// The listing is the system's.
struct ModelFile {
  std::string path;
  int depth;
};
std::vector<ModelFile> ModelDueFiles(const std::string& folder);

}  // namespace nbrtest
