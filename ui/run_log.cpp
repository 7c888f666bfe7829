/*
 * Creates the run's log file and appends UTF-8 lines to it, Open deciding by its success whether
 * WriteLine writes at all.
 */
#include "ui/run_log.h"

#include "platform/io_error.h"

namespace ui {

platform::OsStatus RunLog::Open(const std::wstring& path) {
  const platform::OsStatus created = file_.Create(path);
  if (!created.ok()) return created;
  path_ = platform::WideToUtf8(path);
  static const char kByteOrderMark[] = "\xEF\xBB\xBF";
  // The array's closing zero is left out: 3 of its 4 bytes are written.
  const platform::OsStatus written = file_.Write(kByteOrderMark, sizeof kByteOrderMark - 1);
  open_ = written.ok();
  return written;
}

void RunLog::WriteLine(const std::wstring& line) {
  if (!open_) return;
  const std::string bytes = WideToUtf8(line) + "\r\n";
  platform::ThrowIfFailed(file_.Write(bytes.data(), bytes.size()), platform::IoOperation::Write, path_);
}

}  // namespace ui
