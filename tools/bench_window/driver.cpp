// Times one update run of the real window: starts NBRUpdate.exe, picks
// FOLDER\default.htm in the open-file dialog, presses OK on any warning,
// presses Update and waits for the closing box. Prints the seconds from the
// press to the box and the number of log lines; then quits the program.
//   bench_window_driver EXE FOLDER
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win32/windows_api.h"

namespace {

const wchar_t kDialogTitle[] = L"『ヌビレト』のインストールフォルダのdefault.htmを指定してください。";

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "bench_window_driver: %s\n", what);
  std::exit(1);
}

HWND Visible(const wchar_t* className, const wchar_t* caption) {
  HWND window = FindWindowW(className, caption);
  return window != nullptr && IsWindowVisible(window) ? window : nullptr;
}

template <typename Found>
HWND WaitFor(Found found, int seconds, const char* what) {
  for (int i = 0; i < seconds * 100; ++i) {
    if (HWND window = found()) return window;
    Sleep(10);
  }
  Fail(what);
}

std::wstring Wide(const char* text) {
  std::wstring out(static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0)), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), static_cast<int>(out.size()));
  out.resize(out.size() - 1);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_window_driver EXE FOLDER\n");
    return 2;
  }
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  std::string command = std::string("\"") + argv[1] + "\"";
  if (!CreateProcessA(argv[1], command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    Fail("cannot start the program");
  }
  HWND main = WaitFor([] { return Visible(L"TForm1", nullptr); }, 60, "no window");
  HWND button1 = FindWindowExW(main, nullptr, L"Button", L"ファイル指定");
  HWND update = FindWindowExW(main, nullptr, L"Button", L"アップデート");
  HWND quit = FindWindowExW(main, nullptr, L"Button", L"終了");
  if (button1 == nullptr || update == nullptr || quit == nullptr) Fail("no buttons");

  PostMessageW(button1, BM_CLICK, 0, 0);
  HWND dialog = WaitFor([] { return Visible(L"#32770", kDialogTitle); }, 60, "no open-file dialog");
  HWND field = GetDlgItem(dialog, 0x47C);
  if (field == nullptr) field = GetDlgItem(dialog, 0x480);
  const std::wstring file = Wide(argv[2]) + L"\\default.htm";
  SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.c_str()));
  PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
  // The folder is no whole course: the warning comes, and goes with OK.
  for (int i = 0; i < 3000 && !IsWindowEnabled(update); ++i) {
    if (HWND box = Visible(L"#32770", L"ファイル指定が間違っている可能性があります")) {
      PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    }
    Sleep(10);
  }
  Sleep(300);
  if (HWND box = Visible(L"#32770", L"ファイル指定が間違っている可能性があります")) {
    PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    Sleep(300);
  }

  const auto start = std::chrono::steady_clock::now();
  PostMessageW(update, BM_CLICK, 0, 0);
  HWND ended = WaitFor([] { return Visible(L"#32770", L"アップデート終了"); }, 3600, "no closing box");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  HWND memo = FindWindowExW(main, nullptr, L"Edit", nullptr);
  std::wstring text(static_cast<std::size_t>(SendMessageW(memo, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      SendMessageW(memo, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  long lines = 0;
  for (std::size_t at = text.find(L"\r\n"); at != std::wstring::npos; at = text.find(L"\r\n", at + 2)) ++lines;
  std::printf("%.3f %ld\n", seconds, lines);
  PostMessageW(GetDlgItem(ended, IDOK), BM_CLICK, 0, 0);
  for (int i = 0; i < 500 && IsWindow(ended); ++i) Sleep(10);
  PostMessageW(quit, BM_CLICK, 0, 0);
  WaitForSingleObject(process.hProcess, 20000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}
