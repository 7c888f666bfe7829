// The log file of a run from the command line: the progress log's lines,
// then one closing line. UTF-8 with a byte-order mark and CR LF line ends,
// so that Notepad and log viewers read the Japanese on any code page.
#pragma once

#include <string>

#include "engine/progress_log.h"
#include "platform/file_stream.h"
#include "platform/os_status.h"

namespace ui {

class RunLog : public engine::ProgressSink {
 public:
  // Creates `path` (ANSI bytes), or empties the file of that name, and
  // writes the byte-order mark. Fails on a read-only file, a missing
  // folder, a file held open by another program.
  platform::OsStatus Open(const std::string& path);
  bool IsOpen() const { return open_; }

  // Writes the file's progress log line (engine::FormatLogLine).
  // Throws platform::IoError when the line cannot be written.
  void FileLogged(const engine::LoggedFile& file) override { WriteLine(engine::FormatLogLine(file)); }
  // Writes `line` and a line break. Does nothing before Open.
  // Throws platform::IoError when the line cannot be written.
  void WriteLine(const std::wstring& line);

 private:
  platform::OutputFile file_;
  std::string path_;
  bool open_ = false;
};

// Returns `text` in UTF-8. wchar_t is UTF-16 (Windows, surrogate pairs
// joined) or UTF-32; an unpaired surrogate becomes U+FFFD.
std::string WideToUtf8(const std::wstring& text);

}  // namespace ui
