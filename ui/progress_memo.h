// Memo1: the memo that shows the progress log, one line per logged file.
#pragma once

#include <chrono>

#include "engine/progress_log.h"
#include "vcl/memo.h"

namespace ui {

class ProgressMemo : public vcl::TMemo, public engine::ProgressSink {
 public:
  using Clock = std::chrono::steady_clock;
  using vcl::TMemo::TMemo;

  // Appends the file's log line; it shows at the next Flush.
  void FileLogged(const engine::LoggedFile& file) override { AddLine(engine::FormatLogLine(file)); }

  // Starts the pacing of a run's log (see ShowDue).
  void BeginRun() {
    runBegan_ = Clock::now();
    spent_ = Clock::duration::zero();
  }
  // Returns true when the lines logged since the last showing may show:
  // while the time spent showing them (each Flush and the window's repaint
  // after it) stays within a second plus a tenth of the run's time so far.
  // A change of the edit control costs the more the longer its text; so a
  // short run's log shows at every answer of the window, and a long run's
  // less often, the window's share of the time bounded however many files
  // it logs.
  bool ShowDue(Clock::time_point now) const { return spent_ <= kAllowance + (now - runBegan_) / 10; }
  // Records a showing that began at `began` and has just ended.
  void Shown(Clock::time_point began) { spent_ += Clock::now() - began; }

 private:
  static constexpr Clock::duration kAllowance = std::chrono::seconds(1);
  Clock::time_point runBegan_{};
  Clock::duration spent_{};
};

}  // namespace ui
