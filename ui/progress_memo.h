// Memo1: the memo that shows the progress log, one line per logged file.
#pragma once

#include "engine/progress_log.h"
#include "vcl/memo.h"

namespace ui {

class ProgressMemo : public vcl::TMemo, public engine::ProgressSink {
 public:
  using vcl::TMemo::TMemo;

  // Appends the file's log line; it shows at the next Flush.
  void FileLogged(const engine::LoggedFile& file) override { AddLine(engine::FormatLogLine(file)); }
};

}  // namespace ui
