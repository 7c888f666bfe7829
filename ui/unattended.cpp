#include "ui/unattended.h"

#include "platform/code_page.h"
#include "platform/path.h"
#include "platform/os_status.h"
#include "platform/text.h"
#include "ui/default_folder.h"
#include "ui/messages.h"
#include "ui/unattended_run.h"
#include "ui/unit1.h"
#include "vcl/ansi.h"
#include "vcl/application.h"
#include "vcl/single_instance.h"
#include "vcl/standard_error.h"

namespace ui {
namespace {

void ShowUsage(const std::wstring& before) {
  vcl::Application.MessageBox(before.empty() ? UsageText() : before + L"\r\n\r\n" + UsageText(),
                              messages::kApplicationTitle);
}

// The folder that the run treats, as the closing line names it: /DIR as
// given, or the default one.
std::wstring ShownFolder(const CommandLine& line) {
  return line.folder ? *line.folder : platform::AnsiToWide(DefaultInstallFolder());
}

// A command line that cannot be run: noted in the log where one opens,
// with the closing line, and in a box unless a display switch asks for
// none.
int Refuse(const CommandLine& line, RunLog& log, const std::wstring& what) {
  if (!log.IsOpen() && line.log) log.Open(*line.log);
  try {
    log.WriteLine(what);
    log.WriteLine(line.undo ? UndoClosingLine(kExitBadCommandLine, false, ShownFolder(line), {})
                            : ClosingLine(kExitBadCommandLine, line.check, false, ShownFolder(line), {}));
  } catch (const std::exception&) {
    // The exit code says it all the same.
  }
  if (line.display == Display::Window) ShowUsage(what);
  return kExitBadCommandLine;
}

// The reason of a log that cannot be created, for standard error.
std::wstring LogFailure(const std::wstring& path, const platform::OsStatus& status) {
  return messages::kLogNotWritable + path + L" " + messages::kErrorReason +
         platform::Utf8ToWide(platform::SystemMessage(status.code())) + L" " + messages::kErrorCode +
         std::to_wstring(status.code());
}

// The run shown in the window: Label1 names the folder's default.htm, the
// backup box the switch, Memo1 the log; no box; the window closes at the end.
// Where the window cannot be created, the run goes on without it.
int RunInWindow(UnattendedRun& run) {
  TForm1* form = nullptr;
  try {
    vcl::Application.Initialize();
    form = vcl::Application.CreateForm<TForm1>();
  } catch (const std::exception&) {
    return RunUnattended(run);
  }
  form->Label1.SetCaption(platform::AnsiToWide(platform::JoinPath(run.folder, "default.htm")));
  form->backup.SetChecked(run.keepBackup);
  vcl::Application.ShowMainForm();
  vcl::Application.ProcessMessages();
  run.shown = &form->Memo1;
  run.heartbeat = form;
  int code = kExitDone;
  {
    const TForm1::Run shown(*form);
    code = RunUnattended(run);
    form->Memo1.Flush();
    vcl::Application.AnswerMessages();
  }
  form->Close();
  vcl::Application.ProcessMessages();
  return code;
}

}  // namespace

int RunCommandLine(const CommandLine& line) {
  RunLog log;
  if (!line.error.empty()) {
    // Where the caller gave the program a standard error (a GUI program
    // has one only when it is redirected), the reason goes there too.
    vcl::WriteStandardError(messages::kBadCommandLine + line.error);
    return Refuse(line, log, messages::kBadCommandLine + line.error);
  }
  if (line.help) {
    if (line.display != Display::VerySilent) ShowUsage(L"");
    return kExitDone;
  }
  vcl::SingleInstance instance;
  if (!instance.Acquire()) {
    // Another session's copy has no window here to bring to the front.
    if (line.display == Display::Window) {
      vcl::Application.MessageBox(messages::kAnotherCopyText, messages::kApplicationTitle);
    }
    return kExitAnotherCopy;
  }
  if (line.log) {
    const platform::OsStatus opened = log.Open(*line.log);
    if (!opened.ok()) {
      vcl::WriteStandardError(LogFailure(*line.log, opened));
      return Refuse(line, log, messages::kLogNotWritable + *line.log);
    }
  }

  UnattendedRun run;
  if (line.folder) {
    const std::string folder = vcl::WideToAnsi(*line.folder);
    // A character that the code page lacks becomes "?": no ANSI call would
    // reach the folder, and the walk's calls are ANSI.
    run.folderSpelled = platform::AnsiToWide(folder) == *line.folder;
    run.folder = platform::InstallFolderOf(folder + "\\default.htm", platform::CodePage::Ansi());
    run.shownFolder = *line.folder;
  } else {
    run.folder = DefaultInstallFolder();
  }
  run.keepBackup = line.backup;
  run.check = line.check;
  run.undo = line.undo;
  run.log = &log;
  if (line.display == Display::VerySilent) return RunUnattended(run);
  return RunInWindow(run);
}

}  // namespace ui
