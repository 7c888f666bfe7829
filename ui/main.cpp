// Program start. Without arguments: the application object, its title, the
// main window Form1, the message loop until the window closes. With
// arguments: the run that the command line asks for (ui/unattended.h), whose
// outcome is the exit code.
#include <exception>
#include <vector>

#include "platform/win32/windows_api.h"
#include "ui/command_line.h"
#include "ui/error_text.h"
#include "ui/messages.h"
#include "ui/unattended.h"
#include "ui/unit1.h"
#include "vcl/application.h"
#include "vcl/single_instance.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  using vcl::Application;
  Application.SetTitle(ui::messages::kApplicationTitle);
  Application.SetErrorDescriber(&ui::DescribeError);
  const std::vector<std::wstring> arguments = ui::SplitArguments(GetCommandLineW());
  if (!arguments.empty()) return ui::RunCommandLine(ui::ParseArguments(arguments));
  // One copy per machine: a second start shows the first one and ends;
  // where it has no window here (another session's, or one without a
  // window), a box says that it runs.
  vcl::SingleInstance instance;
  if (!instance.Acquire()) {
    if (!vcl::SingleInstance::ActivateRunningCopy()) {
      Application.MessageBox(ui::messages::kAnotherCopyText, ui::messages::kApplicationTitle);
    }
    return 0;
  }
  try {
    Application.Initialize();
    ui::Form1 = Application.CreateForm<ui::TForm1>();
  } catch (const std::exception& error) {
    Application.ShowException(error);
    return 1;
  }
  return Application.Run();
}
