/*
 * Works the program's window as a user would: picks the course in the file dialog, sets the backup
 * box, starts the update and answers the boxes that come up. A WindowSession holds one process, in
 * which Update may be called more than once before Leave closes the window. The window gives no
 * exit code for a run, so Update derives one from the error box and the memo's lines.
 */
#include "tests/ui/e2e/fault_window.h"

#include <algorithm>
#include <vector>

#include "platform/text.h"
#include "tests/support/course_model.h"
#include "ui/messages.h"
#include "ui/unit1_layout.h"

namespace nbrtest {
namespace {

namespace layout = ui::layout;
namespace messages = ui::messages;

HWND FindErrorBox() { return FindBox(messages::kApplicationTitle); }

// Picks default.htm in the open-file dialog; true once the update button
// is enabled, false when an error box came first (its text in `error`).
bool ChooseCourse(HWND main, std::wstring& error, const std::string& what) {
  HWND update = Control(main, layout::kUpdate);
  Press(Control(main, layout::kButton1));
  HWND dialog = WaitOpenDialog(kWaitSeconds);
  const std::wstring chosen = platform::AnsiToWide(kFaultCourse + "\\default.htm");
  SendMessageW(FileNameField(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen.c_str()));
  PressOk(dialog);
  HWND box = nullptr;
  // Polls until an error box is up or the update button is enabled, pressing OK on warnings along
  // the way, since either warning may come before the outcome.
  Check(WaitUntil(
            [&] {
              // A warning (the course seems updated, a marker file seems
              // missing: a query that failed) is answered as a user who
              // goes on does; the update is enabled after it.
              for (const wchar_t* warning : {messages::kUpdatedCaption, messages::kMissingFilesCaption}) {
                if (HWND shown = FindBox(warning)) PressOk(shown);
              }
              box = FindErrorBox();
              return box != nullptr || IsWindowEnabled(update) != FALSE;
            },
            kWaitSeconds),
        what + ": the file choice taken");
  if (box == nullptr) return true;
  error = BoxText(box);
  PressOk(box);
  return false;
}

}  // namespace

WindowSession::WindowSession(const std::string& exe, const std::optional<FaultPlan>& plan, std::string what)
    : plan_(plan), environment_(plan), process_(exe), what_(std::move(what)) {
  WaitForInputIdle(process_.handle(), kStartSeconds * 1000);
  main_ = WaitFor(FindForm, "window TForm1", kStartSeconds);
}

ProgramRun WindowSession::Update(RunMode mode) {
  ProgramRun run;
  run.outcome.mode = mode;
  run.outcome.plan = plan_;
  run.outcome.courseFolder = kFaultCourse;
  std::wstring error;
  std::vector<std::string> lines;
  // An enabled update button means that the course is already chosen, as in a second run in the
  // same window. After an error in the choice it is still disabled, so the file is chosen again.
  if (IsWindowEnabled(Control(main_, layout::kUpdate)) || ChooseCourse(main_, error, what_)) {
    HWND backup = Control(main_, layout::kBackup);
    // A click toggles the box, so it is sent only when the state differs from the one wanted. For
    // a second Backup run the box is already checked and stays as it is.
    if ((SendMessageW(backup, BM_GETCHECK, 0, 0) == BST_CHECKED) != (mode == RunMode::Backup)) {
      SendMessageW(backup, BM_CLICK, 0, 0);
    }
    HWND quit = Control(main_, layout::kQuitBtn);
    // Taken before the run, because an error must leave the button as it was: disabled in a first
    // run, enabled if an earlier run in this window has finished.
    const bool quitBefore = IsWindowEnabled(quit) != FALSE;
    Press(Control(main_, layout::kUpdate));
    HWND box = nullptr;
    Check(WaitUntil(
              [&] {
                box = FindBox(messages::kEndedCaption);
                if (box == nullptr) box = FindErrorBox();
                return box != nullptr;
              },
              kWaitSeconds),
          what_ + ": the run ends with the closing box or the error box");
    // The memo is read while the box is still up, before OK lets the program go on.
    for (const std::wstring& line : MemoLines(main_)) lines.push_back(Utf8(line));
    if (box != nullptr && FindBox(messages::kEndedCaption) == box) {
      Check(BoxText(box) == messages::kEndedText, what_ + ": the closing box's text");
      PressOk(box);
      Check(WaitUntil([&] { return IsWindowEnabled(quit) != FALSE; }, kWaitSeconds),
            what_ + ": " + Utf8(layout::kQuitBtn.caption) + " enabled after the run");
    } else if (box != nullptr) {
      error = BoxText(box);
      PressOk(box);
      Check((IsWindowEnabled(quit) != FALSE) == quitBefore,
            what_ + ": " + Utf8(layout::kQuitBtn.caption) + " keeps its state after the error");
    }
  }
  TakeLines(run, std::move(lines));
  const bool failedLines = std::any_of(run.outcome.logged.begin(), run.outcome.logged.end(),
                                       [](const LoggedResult& line) { return line.failed; });
  // An error box outweighs failed lines: a run with one failed file and then an error box counts
  // as kIoError, and the same run with the closing box as kFailedFiles.
  run.outcome.exitCode = !error.empty() ? model_exit::kIoError
                         : failedLines  ? model_exit::kFailedFiles
                                        : model_exit::kDone;
  run.outcome.closingLine = Utf8(error);
  run.outcome.exitInClosingLine = false;
  return run;
}

void WindowSession::Leave(ProgramRun& run) {
  HWND quit = Control(main_, layout::kQuitBtn);
  Press(IsWindowEnabled(quit) ? quit : Control(main_, layout::kCancelBtn));
  // The process itself must end with 0 even after a failed run. The report is read after that,
  // since it is there only once the program has returned from WinMain.
  ExpectEnd(process_, 0, kWaitSeconds);
  TakeReport(run, what_);
}

ProgramRun RunInWindow(const std::string& exe, RunMode mode, const std::optional<FaultPlan>& plan,
                       const std::string& what) {
  WindowSession session(exe, plan, what);
  ProgramRun run = session.Update(mode);
  session.Leave(run);
  return run;
}

}  // namespace nbrtest
