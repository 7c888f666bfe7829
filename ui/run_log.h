// The log file of a run from the command line: the progress log's lines,
// then one closing line. UTF-8 with a byte-order mark and CR LF line ends,
// so that Notepad and log viewers read the Japanese on any code page.
#pragma once

#include <string>

#include "engine/progress_log.h"
#include "platform/log_file.h"
#include "platform/os_status.h"
#include "platform/text.h"

namespace ui {

class RunLog : public engine::ProgressSink {
 public:
  // Creates `path` (platform::LogFile: by its wide name, its missing
  // folders created, shared for reading), or empties the file of that
  // name, and writes the byte-order mark. Fails on a read-only file, a
  // folder that cannot be created, a file held open by another program.
  platform::OsStatus Open(const std::wstring& path);
  bool IsOpen() const { return open_; }

  // Writes the file's progress log line (engine::FormatLogLine).
  // Throws platform::IoError when the line cannot be written.
  void FileLogged(const engine::LoggedFile& file) override { WriteLine(engine::FormatLogLine(file)); }
  // Writes `line` and a line break, in one write: a reader sees whole
  // lines, and a run that is killed leaves those written. Does nothing
  // before Open.
  // Throws platform::IoError when the line cannot be written.
  void WriteLine(const std::wstring& line);

 private:
  platform::LogFile file_;
  std::string path_;  // the log's path in UTF-8, as an I/O error names it
  bool open_ = false;
};

// See platform::WideToUtf8.
using platform::WideToUtf8;

}  // namespace ui
