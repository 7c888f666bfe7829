// Times one update run of the real window: starts NBRUpdate.exe, picks
// FOLDER\default.htm in the open-file dialog, presses OK on any warning,
// presses Update and waits for the closing box. Prints the seconds from the
// press to the box and the number of log lines; then quits the program.
//   bench_window_driver EXE FOLDER
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/text.h"
#include "platform/win32/windows_api.h"
#include "tests/support/window_driver.h"
#include "ui/unit1_layout.h"
#include "ui/messages.h"

int main(int argc, char** argv) {
  using namespace nbrtest;
  namespace layout = ui::layout;
  namespace messages = ui::messages;
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_window_driver EXE FOLDER\n");
    return 2;
  }
  Process process(argv[1]);
  HWND main = WaitFor(FindForm, "window TForm1", 60);
  HWND button1 = Control(main, layout::kButton1);
  HWND update = Control(main, layout::kUpdate);
  HWND quit = Control(main, layout::kQuitBtn);

  Press(button1);
  HWND dialog = WaitOpenDialog(60);
  const std::wstring file = platform::AnsiToWide(std::string(argv[2]) + "\\default.htm");
  SendMessageW(FileNameField(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.c_str()));
  PressOk(dialog);
  // The folder is no whole course: the warning comes, and goes with OK.
  const auto answerWarning = [] {
    if (HWND box = FindBox(messages::kMissingFilesCaption)) PressOk(box);
  };
  WaitUntil(
      [&] {
        answerWarning();
        return IsWindowEnabled(update) != FALSE;
      },
      30);
  Sleep(300);
  answerWarning();
  Sleep(300);

  const auto start = std::chrono::steady_clock::now();
  Press(update);
  HWND ended = WaitFor([] { return FindBox(messages::kEndedCaption); }, "closing box", 3600);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%.3f %zu\n", seconds, MemoLines(main).size());
  PressOk(ended);
  WaitUntil([&] { return !IsWindow(ended); }, 5);
  Press(quit);
  process.Ended(20000);
  return 0;
}
