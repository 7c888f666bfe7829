// The fault driver's runs of the program in its window, worked as a user
// works it: the file chosen, the backup box set, the update pressed, the
// closing box or the error box read and answered.
#pragma once

#include <optional>
#include <string>

#include "platform/win32/windows_api.h"
#include "tests/support/window_driver.h"
#include "tests/ui/e2e/fault_run.h"

namespace nbrtest {

// One start of the program in its window, with a plan in its environment.
class WindowSession {
 public:
  WindowSession(const std::string& exe, const std::optional<FaultPlan>& plan, std::string what);
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  // One update run: default.htm chosen unless the update button is enabled
  // already, the backup box as `mode` asks, the update; then the closing
  // box or the error box read and answered. The window writes no exit code
  // and no closing line: its outcome is classed as the model classes a
  // run from the command line that ends the same way (an error box: an I/O
  // error; failure lines in Memo1: failed files; else done), and the error
  // box's text stands where a closing line tells the error.
  ProgramRun Update(RunMode mode);

  // Leaves by the finish button where it is enabled, else by cancel; the
  // program ends with 0. Returns the seam's report into `run`.
  void Leave(ProgramRun& run);

 private:
  std::optional<FaultPlan> plan_;
  PlanInEnvironment environment_;
  Process process_;
  std::string what_;
  HWND main_ = nullptr;
};

// One update run in a window of its own.
ProgramRun RunInWindow(const std::string& exe, RunMode mode, const std::optional<FaultPlan>& plan,
                       const std::string& what);

}  // namespace nbrtest
