// Works NBRUpdate.exe as a user would, with ordinary window messages, and
// checks what it shows and what it writes.
//   driver prepare              writes the sample course to C:\Program Files\NBR
//   driver run EXE SHOT.bmp     cancel, pick default.htm, back up, update, quit
//   driver locked EXE           update with ver.txt unwritable: the error box
//   driver twice EXE            a second start, idle and during a run: it ends
//   driver version              prints the Windows version programs are told
//   driver start EXE SHOT.bmp   start, the window as the form describes it,
//                               a screenshot, cancel: one thread throughout
// Exits 0 when every check passed; prints each failure. Controls are found by
// their class and their caption in the form description, never by place.
// The program's start is awaited up to kStartSeconds, every other change up
// to kWaitSeconds: where 32-bit code runs emulated, the program takes a
// minute or more to start and its dialogs many seconds to open.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32/windows_api.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/e2e/whole_file.h"
#include "tools/coursegen/sample_course.h"
#include "ui/form1_layout.h"

namespace {

namespace layout = ui::layout;

const char kCourse[] = "C:\\Program Files\\NBR";
const wchar_t* const kDialogTitle = layout::kOpenDialog1.title;
const int kStartSeconds = 600;
const int kWaitSeconds = 240;
int failures = 0;

void Check(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    ++failures;
  }
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "FAILED: %s\n", what.c_str());
  std::exit(1);
}

std::string Utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
  out.resize(static_cast<std::size_t>(size > 0 ? size - 1 : 0));
  return out;
}

// Waits up to `seconds` for `found` to give a window.
HWND WaitFor(const std::function<HWND()>& found, const std::string& what, int seconds = kWaitSeconds) {
  for (int i = 0; i < seconds * 10; ++i) {
    if (HWND window = found()) return window;
    Sleep(100);
  }
  Fail("no " + what + " within " + std::to_string(seconds) + " s");
}

// Waits up to kWaitSeconds for `done`; returns whether it came.
bool WaitUntil(const std::function<bool()>& done) {
  for (int i = 0; i < kWaitSeconds * 10; ++i) {
    if (done()) return true;
    Sleep(100);
  }
  return false;
}

void WaitGone(HWND window, const std::string& what) {
  Check(WaitUntil([&] { return !IsWindow(window); }), what + " closes");
}

std::wstring Text(HWND window) {
  std::wstring text(static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
  const LRESULT got = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(got));
  return text;
}

// A top-level dialog-class window of this session with the caption.
HWND FindBox(const wchar_t* caption) {
  HWND window = FindWindowW(L"#32770", caption);
  return window != nullptr && IsWindowVisible(window) ? window : nullptr;
}

HWND Child(HWND parent, const wchar_t* className, const wchar_t* caption) {
  HWND child = FindWindowExW(parent, nullptr, className, caption);
  if (child == nullptr) Fail("no control " + Utf8(caption));
  return child;
}


// Presses a button as a click does; posted, so that a modal box or dialog
// that the click opens does not hold up the driver.
void Press(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

// Reads the message box `caption`, checks its text, presses OK.
void ExpectBox(const wchar_t* caption, const std::wstring& text) {
  HWND box = WaitFor([&] { return FindBox(caption); }, "box " + Utf8(caption));
  HWND message = GetDlgItem(box, 0xFFFF);
  const std::wstring shown = message != nullptr ? Text(message) : L"";
  Check(shown == text, "box " + Utf8(caption) + " says \"" + Utf8(text) + "\", not \"" + Utf8(shown) + "\"");
  Press(GetDlgItem(box, IDOK));
  WaitGone(box, "box " + Utf8(caption));
}

// The file-name field of the open-file dialog: the combo box cmb13 (an
// extended combo box under Wine), or the edit edt1 of older dialogs.
HWND FileNameField(HWND dialog) {
  HWND field = GetDlgItem(dialog, 0x47C);
  if (field == nullptr) field = GetDlgItem(dialog, 0x480);
  if (field == nullptr) Fail("no file-name field in the open-file dialog");
  return field;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  if (!e2e::WriteWhole(path, bytes)) Fail("cannot write " + path);
}

struct Program {
  PROCESS_INFORMATION process = {};
  HWND main = nullptr;
};

PROCESS_INFORMATION Launch(const std::string& exe) {
  PROCESS_INFORMATION process = {};
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  std::string command = "\"" + exe + "\"";
  if (!CreateProcessA(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    Fail("cannot start " + exe + " (error " + std::to_string(GetLastError()) + ")");
  }
  return process;
}

Program Start(const std::string& exe) {
  Program program;
  program.process = Launch(exe);
  WaitForInputIdle(program.process.hProcess, kStartSeconds * 1000);
  program.main = WaitFor([] { return FindWindowW(layout::kForm1.className, layout::kForm1.caption); },
                         "window TForm1", kStartSeconds);
  return program;
}

// Waits for the process to end; returns its exit code.
void ExpectEnd(Program& program) {
  const DWORD waited = WaitForSingleObject(program.process.hProcess, kWaitSeconds * 1000);
  Check(waited == WAIT_OBJECT_0, "the program ends");
  DWORD code = 1;
  GetExitCodeProcess(program.process.hProcess, &code);
  Check(code == 0, "the program ends with code 0, not " + std::to_string(code));
  CloseHandle(program.process.hThread);
  CloseHandle(program.process.hProcess);
}

// The lines of Memo1.
std::vector<std::wstring> MemoLines(HWND main) {
  const std::wstring text = Text(FindWindowExW(main, nullptr, L"Edit", nullptr));
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(L"\r\n", start);
    if (end == std::wstring::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Saves the window as the screen shows it, once it has painted.
void SaveScreenshot(HWND window, const std::string& path) {
  Check(nbrtest::WaitPainted(window, kWaitSeconds, nullptr), "the window shows painted");
  Check(nbrtest::SaveBmp(nbrtest::CaptureWindow(window), path), "screenshot saved to " + path);
}

coursegen::CourseSummary Prepare() {
  nbrtest::RemoveTree(kCourse);
  return coursegen::WriteSampleCourse(kCourse);
}

bool HasOldHandling(const std::string& bytes) {
  return bytes.find("indexOf(\"\\\\\")") != std::string::npos ||
         bytes.find("lastIndexOf(\"\\\\\")") != std::string::npos;
}

// After a run with backups, its closing box shown: Memo1 numbers every
// file that needed the update; the box is answered; ver.txt reads 1.0.2;
// each of those files is converted and its original kept as its backup.
void ExpectRunWithBackups(HWND main, const coursegen::CourseSummary& course) {
  const std::vector<std::wstring> lines = MemoLines(main);
  Check(lines.size() == course.needsUpdate.size(),
        "Memo1 holds " + std::to_string(course.needsUpdate.size()) + " lines, not " + std::to_string(lines.size()));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::wstring end = L"  アップデート成功：" + std::to_wstring(i + 1) + L"件目";
    Check(lines[i].size() > end.size() && lines[i].compare(lines[i].size() - end.size(), end.size(), end) == 0,
          "log line " + Utf8(lines[i]));
  }
  ExpectBox(L"アップデート終了", L"アップデートが終了しました。");

  const std::string folder = kCourse;
  Check(e2e::ReadWhole(folder + "\\ver.txt") == "1.0.2", "ver.txt reads 1.0.2");
  for (const std::string& name : course.needsUpdate) {
    const std::string path = folder + "\\" + name;
    const std::string::size_type dot = path.rfind('.');
    Check(!HasOldHandling(e2e::ReadWhole(path)), name + " converted");
    Check(HasOldHandling(e2e::ReadWhole(path.substr(0, dot) + "_v1_0_0" + path.substr(dot))), name + " backed up");
  }
}

// The window just after start: its size, the states of the controls and
// the default place in Label1. Returns the controls found.
struct StartedWindow {
  HWND update;
  HWND quit;
  HWND label1;
};
StartedWindow CheckStartedWindow(HWND main) {
  StartedWindow window;
  Child(main, L"Button", layout::kButton1.caption);
  window.update = Child(main, L"Button", layout::kUpdate.caption);
  window.quit = Child(main, L"Button", layout::kQuitBtn.caption);
  Child(main, L"Button", layout::kBackup.caption);
  // Label1 is found while it still shows its caption from the form; its
  // handle then follows it through every change of text.
  window.label1 = Child(main, L"Static", layout::kLabel1.caption);
  RECT client;
  GetClientRect(main, &client);
  Check(client.right == layout::kForm1.clientWidth && client.bottom == layout::kForm1.clientHeight,
        "client area " + std::to_string(layout::kForm1.clientWidth) + " x " +
            std::to_string(layout::kForm1.clientHeight));
  Check(!IsWindowEnabled(window.update) && !IsWindowEnabled(window.quit), "Update and 終了 disabled at start");
  return window;
}

int Run(const std::string& exe, const std::string& shot) {
  const coursegen::CourseSummary course = Prepare();
  const std::string folder = kCourse;
  WriteFile(folder + "\\ver.txt", "1.0.2");
  Program program = Start(exe);
  HWND main = program.main;
  HWND button1 = Child(main, L"Button", layout::kButton1.caption);
  HWND backup = Child(main, L"Button", layout::kBackup.caption);
  const StartedWindow started = CheckStartedWindow(main);
  HWND update = started.update;
  HWND quit = started.quit;
  HWND label1 = started.label1;

  // Cancel: the default place is tested, and its ver.txt says 1.0.2.
  Press(button1);
  HWND dialog = WaitFor([] { return FindBox(kDialogTitle); }, "open-file dialog");
  const std::wstring offered = Text(FileNameField(dialog));
  Check(offered == L"default.htm", "the dialog offers default.htm, not " + Utf8(offered));
  Press(GetDlgItem(dialog, IDCANCEL));
  WaitGone(dialog, "open-file dialog");
  ExpectBox(L"アップデート済み",
            L"すでにアップデートされているようです。前回のアップデートが不完全のときは、"
            L"そのままアップデート処理を行ってください。");
  Check(IsWindowEnabled(update) != FALSE, "Update enabled after the file choice");
  Check(Text(label1) == L"C:\\Program Files\\NBR\\default.htm", "Label1 keeps the default place");

  // Pick default.htm of the course, now at 1.0.1: no box.
  WriteFile(folder + "\\ver.txt", "1.0.1\r\n");
  const std::string original = e2e::ReadWhole(folder + "\\default.htm");
  Press(button1);
  dialog = WaitFor([] { return FindBox(kDialogTitle); }, "open-file dialog");
  SendMessageW(FileNameField(dialog), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(L"C:\\Program Files\\NBR\\default.htm"));
  Press(GetDlgItem(dialog, IDOK));
  WaitGone(dialog, "open-file dialog");
  Sleep(500);
  Check(FindBox(L"ファイル指定が間違っている可能性があります") == nullptr &&
            FindBox(L"アップデート済み") == nullptr,
        "no box for a course at 1.0.1");
  Check(Text(label1) == L"C:\\Program Files\\NBR\\default.htm", "Label1 shows the chosen file");

  SendMessageW(backup, BM_CLICK, 0, 0);
  Check(SendMessageW(backup, BM_GETCHECK, 0, 0) == BST_CHECKED, "backup ticked");
  Press(update);
  WaitFor([] { return FindBox(L"アップデート終了"); }, "box アップデート終了");
  ExpectRunWithBackups(main, course);
  Check(e2e::ReadWhole(folder + "\\default_v1_0_0.htm") == original, "the backup holds the original bytes");
  Check(e2e::ReadWhole(folder + "\\lesson01\\index_v1_0_0.htm") == "<missing>", "untouched files get no backup");

  Check(IsWindowEnabled(quit) != FALSE, "終了 enabled after the run");
  SaveScreenshot(main, shot);
  Press(quit);
  ExpectEnd(program);
  return failures == 0 ? 0 : 1;
}

// The number of top-level TForm1 windows.
int FormCount() {
  int count = 0;
  for (HWND window = nullptr; (window = FindWindowExW(nullptr, window, layout::kForm1.className, nullptr));) {
    ++count;
  }
  return count;
}

// Starts a second copy of EXE while the first shows `main`: it ends by
// itself with code 0, and `main` stays the only TForm1 window.
void ExpectSecondCopyEnds(const std::string& exe, HWND main, const std::string& when) {
  const DWORD started = GetTickCount();
  PROCESS_INFORMATION second = Launch(exe);
  DWORD waited = WAIT_TIMEOUT;
  for (int i = 0; i < kStartSeconds * 10 && waited == WAIT_TIMEOUT && FormCount() < 2; ++i) {
    waited = WaitForSingleObject(second.hProcess, 100);
  }
  Check(waited == WAIT_OBJECT_0, "a second start " + when + " ends by itself");
  Check(FormCount() == 1 && IsWindow(main), "the first window stays the only TForm1 " + when);
  if (waited != WAIT_OBJECT_0) TerminateProcess(second.hProcess, 1);
  DWORD code = 1;
  GetExitCodeProcess(second.hProcess, &code);
  Check(waited != WAIT_OBJECT_0 || code == 0, "a second start " + when + " ends with code 0, not " +
                                                  std::to_string(code));
  std::printf("a second start %s ended after %lu ms\n", when.c_str(), GetTickCount() - started);
  CloseHandle(second.hThread);
  CloseHandle(second.hProcess);
}

// Two starts: one beside the minimised window, which comes back to the
// front, and one during an update run with backups on a course large
// enough that the run outlasts that start; the run ends as if alone.
int Twice(const std::string& exe) {
  nbrtest::RemoveTree(kCourse);
  coursegen::CourseOptions options;
  options.lessons = 60;
  options.pagesPerLesson = 10;
  options.fillerLines = 1000;  // about 35 KiB a file
  const coursegen::CourseSummary course = coursegen::WriteSampleCourse(kCourse, options);
  Program program = Start(exe);
  HWND main = program.main;

  // Minimised from the taskbar button (the application window owns Form1).
  HWND application = GetWindow(main, GW_OWNER);
  SendMessageW(application, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  Check(WaitUntil([&] { return IsIconic(application) != FALSE && !IsWindowVisible(main); }), "window minimised");
  ExpectSecondCopyEnds(exe, main, "beside the window");
  Check(WaitUntil([&] { return !IsIconic(application) && IsWindowVisible(main) && GetForegroundWindow() == main; }),
        "the second start restores the first window and brings it to the front");

  Press(Child(main, L"Button", layout::kButton1.caption));
  HWND dialog = WaitFor([] { return FindBox(kDialogTitle); }, "open-file dialog");
  Press(GetDlgItem(dialog, IDOK));
  WaitGone(dialog, "open-file dialog");
  HWND update = Child(main, L"Button", layout::kUpdate.caption);
  Check(WaitUntil([&] { return IsWindowEnabled(update) != FALSE; }), "Update enabled after the file choice");
  SendMessageW(Child(main, L"Button", layout::kBackup.caption), BM_CLICK, 0, 0);
  Press(update);
  const DWORD pressed = GetTickCount();
  Check(WaitUntil([&] { return !MemoLines(main).empty(); }), "the run logs its first file");
  ExpectSecondCopyEnds(exe, main, "during a run");
  Check(FindBox(L"アップデート終了") == nullptr && MemoLines(main).size() < course.needsUpdate.size(),
        "the run was still under way when the second copy ended (a larger course is needed)");
  WaitFor([] { return FindBox(L"アップデート終了"); }, "box アップデート終了");
  std::printf("the run of %zu files took %lu ms\n", course.needsUpdate.size(), GetTickCount() - pressed);
  ExpectRunWithBackups(main, course);
  HWND quit = Child(main, L"Button", layout::kQuitBtn.caption);
  WaitUntil([&] { return IsWindowEnabled(quit) != FALSE; });
  Press(quit);
  ExpectEnd(program);
  return failures == 0 ? 0 : 1;
}

// Starts the program, checks its window, saves it and leaves by
// キャンセル: no dialog, so the program keeps to its one thread.
int StartOnly(const std::string& exe, const std::string& shot) {
  Program program = Start(exe);
  CheckStartedWindow(program.main);
  SaveScreenshot(program.main, shot);
  Press(Child(program.main, L"Button", layout::kCancelBtn.caption));
  ExpectEnd(program);
  return failures == 0 ? 0 : 1;
}

// Prints the Windows version that the system reports to a program, as
// "major.minor".
int Version() {
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExW(&version)) return 1;
  std::printf("%lu.%lu\n", version.dwMajorVersion, version.dwMinorVersion);
  return 0;
}

int Locked(const std::string& exe) {
  const std::string folder = kCourse;
  Program program = Start(exe);
  HWND main = program.main;
  Press(Child(main, L"Button", layout::kButton1.caption));
  HWND dialog = WaitFor([] { return FindBox(kDialogTitle); }, "open-file dialog");
  Press(GetDlgItem(dialog, IDOK));
  WaitGone(dialog, "open-file dialog");
  HWND update = Child(main, L"Button", layout::kUpdate.caption);
  WaitUntil([&] { return IsWindowEnabled(update) != FALSE; });
  Press(update);
  HWND box = WaitFor([] { return FindBox(L"ヌビレトIE7-Vista対応版"); }, "error box");
  const std::wstring text = Text(GetDlgItem(box, 0xFFFF));
  Check(text.find(L"ファイルを作成できませんでした。") != std::wstring::npos, "error box names the operation");
  Check(text.find(L"C:\\Program Files\\NBR\\ver.txt") != std::wstring::npos, "error box names ver.txt");
  Check(text.find(L"エラー コード：") != std::wstring::npos, "error box gives the code");
  std::printf("error box: %s\n", Utf8(text).c_str());
  Check(FindBox(L"アップデート終了") == nullptr, "no closing box");
  Press(GetDlgItem(box, IDOK));
  WaitGone(box, "error box");
  Check(MemoLines(main).size() == 15, "the log so far stays in Memo1");
  Check(!IsWindowEnabled(Child(main, L"Button", layout::kQuitBtn.caption)), "終了 stays disabled");
  Check(e2e::ReadWhole(folder + "\\ver.txt") == "1.0.1\r\n", "ver.txt untouched");
  Press(Child(main, L"Button", layout::kCancelBtn.caption));
  ExpectEnd(program);
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "prepare" && argc == 2) {
    Prepare();
    return 0;
  }
  if (mode == "run" && argc == 4) return Run(argv[2], argv[3]);
  if (mode == "locked" && argc == 3) return Locked(argv[2]);
  if (mode == "start" && argc == 4) return StartOnly(argv[2], argv[3]);
  if (mode == "twice" && argc == 3) return Twice(argv[2]);
  if (mode == "version" && argc == 2) return Version();
  std::fprintf(stderr, "usage: driver prepare | run EXE SHOT.bmp | locked EXE | start EXE SHOT.bmp | "
               "twice EXE | version\n");
  return 2;
}
