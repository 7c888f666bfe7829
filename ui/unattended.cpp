#include "ui/unattended.h"

#include "platform/code_page.h"
#include "platform/path.h"
#include "platform/text.h"
#include "ui/default_folder.h"
#include "ui/messages.h"
#include "ui/unattended_run.h"
#include "ui/unit1.h"
#include "vcl/ansi.h"
#include "vcl/application.h"
#include "vcl/single_instance.h"

namespace ui {
namespace {

void ShowUsage(const std::wstring& before) {
  vcl::Application.MessageBox(before.empty() ? messages::kUsageText : before + L"\r\n\r\n" + messages::kUsageText,
                              messages::kApplicationTitle);
}

// A command line that cannot be run: noted in the log where one opens, and
// in a box unless a display switch asks for none.
int Refuse(const CommandLine& line, RunLog& log, const std::wstring& what) {
  if (!log.IsOpen() && line.log) log.Open(vcl::WideToAnsi(*line.log));
  try {
    log.WriteLine(what);
  } catch (const std::exception&) {
    // The exit code says it all the same.
  }
  if (line.display == Display::Window) ShowUsage(what);
  return kExitBadCommandLine;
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
  run.routines = form;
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
  if (!line.error.empty()) return Refuse(line, log, messages::kBadCommandLine + line.error);
  if (line.help) {
    if (line.display != Display::VerySilent) ShowUsage(L"");
    return kExitDone;
  }
  vcl::SingleInstance instance;
  if (!instance.Acquire()) return kExitAnotherCopy;
  if (line.log && !log.Open(vcl::WideToAnsi(*line.log)).ok()) {
    return Refuse(line, log, messages::kLogNotWritable + *line.log);
  }

  UnattendedRun run;
  run.folder = line.folder ? platform::InstallFolderOf(vcl::WideToAnsi(*line.folder) + "\\default.htm",
                                                       platform::CodePage::Ansi())
                           : DefaultInstallFolder();
  run.keepBackup = line.backup;
  run.check = line.check;
  run.log = &log;
  if (line.display == Display::VerySilent) return RunUnattended(run);
  return RunInWindow(run);
}

}  // namespace ui
