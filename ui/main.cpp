// Program start: the application object, its title, the main window Form1,
// the message loop until the window closes.
#include <exception>

#include "platform/win32/windows_api.h"
#include "ui/error_text.h"
#include "ui/form1_layout.h"
#include "ui/messages.h"
#include "ui/unit1.h"
#include "vcl/application.h"
#include "vcl/single_instance.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // One copy per machine: a second start shows the first one and ends.
  vcl::SingleInstance instance(L"Global\\NBRUpdate");
  if (!instance.Acquire()) {
    vcl::SingleInstance::ActivateRunningCopy(ui::layout::kForm1);
    return 0;
  }
  using vcl::Application;
  Application.SetTitle(ui::messages::kApplicationTitle);
  Application.SetErrorDescriber(&ui::DescribeError);
  try {
    Application.Initialize();
    ui::Form1 = Application.CreateForm<ui::TForm1>();
  } catch (const std::exception& error) {
    Application.ShowException(error);
    return 1;
  }
  return Application.Run();
}
