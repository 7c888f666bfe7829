// Program start: the application object, its title, the main window Form1,
// the message loop until the window closes.
#include <exception>

#include "platform/win32/windows_api.h"
#include "ui/error_text.h"
#include "ui/messages.h"
#include "ui/unit1.h"
#include "vcl/application.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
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
