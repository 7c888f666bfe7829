// Shows the real window for `make run` where there is no display
// (tools/run.sh runs it under Xvfb): starts NBRUpdate.exe, waits for its
// window and for its paint, saves a screenshot, and closes the program by
// キャンセル. It only looks at the window and presses no button that opens a
// dialog: where 32-bit code runs emulated, a 32-bit program that starts a
// second thread (the open-file dialog starts one) can hang for good.
//   run_window_driver EXE SHOT.bmp SECONDS
// Waits up to SECONDS for each step, saying every 10 s what it waits for.
// Exits 0 when the screenshot of the painted window is saved, else 1.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

#include "platform/win32/windows_api.h"
#include "tests/support/screenshot.h"
#include "tests/support/window_driver.h"
#include "ui/unit1_layout.h"

namespace {

void Say(const std::string& line) {
  std::printf("run: %s\n", line.c_str());
  std::fflush(stdout);
}

// Waits up to `seconds` for `done`, saying every 10 s that it waits for
// `what`. Returns whether it came.
bool WaitSaying(const std::function<bool()>& done, const std::string& what, int seconds) {
  const DWORD start = GetTickCount();
  DWORD said = 0;
  return nbrtest::WaitUntil(
      [&] {
        if (done()) return true;
        const DWORD waited = (GetTickCount() - start) / 1000;
        if (waited >= said + 10) {
          said = waited;
          Say("waiting for " + what + " (" + std::to_string(waited) + " s)");
        }
        return false;
      },
      seconds);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace nbrtest;
  if (argc != 4) {
    std::fprintf(stderr, "usage: run_window_driver EXE SHOT.bmp SECONDS\n");
    return 2;
  }
  const std::string shot = argv[2];
  const int seconds = std::atoi(argv[3]);
  const DWORD started = GetTickCount();
  Process program(argv[1]);
  HWND form = nullptr;
  if (!WaitSaying([&] { return (form = FindForm()) != nullptr || program.Ended(0); }, "the window", seconds) ||
      form == nullptr) {
    Fail(program.Ended(0) ? "the program ended before its window appeared"
                          : "the window did not appear within " + std::to_string(seconds) + " s");
  }
  Say("the window appeared after " + std::to_string((GetTickCount() - started) / 1000) + " s");
  // The form paints a moment after it shows, and its controls after it
  // (seen: the form's background with the controls still black, under
  // emulation). So the controls are made to paint, and the picture is
  // taken once it holds still.
  WaitForInputIdle(program.handle(), static_cast<DWORD>(seconds) * 1000);
  Check(WaitSaying([&] { return LooksPainted(form); }, "the window's paint", seconds), "the window shows painted");
  RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Screenshot picture = CaptureWindow(form);
  Check(WaitSaying(
            [&] {
              Sleep(500);
              Screenshot next = CaptureWindow(form);
              const bool still = next.pixels == picture.pixels;
              picture = std::move(next);
              return still;
            },
            "the window's picture to hold still", seconds),
        "the window's picture holds still");
  Check(SaveBmp(picture, shot), "screenshot saved to " + shot);
  if (Failures() != 0) return ExitCode();

  Say("closing the program (no display to work it on)");
  Press(Control(form, ui::layout::kCancelBtn));
  if (!WaitSaying([&] { return program.Ended(0); }, "the program's end", seconds)) {
    Check(false, "the program ends within " + std::to_string(seconds) + " s of " +
                     Utf8(ui::layout::kCancelBtn.caption));
    program.Kill(1);
  }
  return ExitCode();
}
