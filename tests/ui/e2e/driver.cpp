// Works NBRUpdate.exe as a user would, with ordinary window messages, and
// checks what it shows and what it writes.
//   driver prepare              writes the sample course to C:\Program Files\NBR
//   driver run EXE SHOT.bmp     cancel, pick default.htm, back up, update, quit
//   driver locked EXE           update with ver.txt unwritable: the error box
//   driver held EXE             the same with ver.txt held open by the driver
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
#include <functional>
#include <string>
#include <vector>

#include "install/install_folder.h"
#include "platform/text.h"
#include "platform/win32/windows_api.h"
#include "tests/support/course_model.h"
#include "tests/support/reference_conversion.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_driver.h"
#include "tools/coursegen/sample_course.h"
#include "ui/unit1_layout.h"
#include "ui/messages.h"

namespace {

using namespace nbrtest;
namespace layout = ui::layout;
namespace messages = ui::messages;

const std::string kCourse = install::kDefaultInstallFolder;
const int kStartSeconds = 600;
const int kWaitSeconds = 240;

bool WaitUntil(const std::function<bool()>& done) { return nbrtest::WaitUntil(done, kWaitSeconds); }

void WaitGone(HWND window, const std::string& what) {
  Check(WaitUntil([&] { return !IsWindow(window); }), what + " closes");
}

void ExpectBox(const wchar_t* caption, const wchar_t* text) { nbrtest::ExpectBox(caption, text, kWaitSeconds); }

HWND WaitBox(const wchar_t* caption) {
  return WaitFor([&] { return FindBox(caption); }, "box " + Utf8(caption), kWaitSeconds);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  if (!WriteWhole(path, bytes)) Fail("cannot write " + path);
}

struct Program {
  Process process;
  HWND main = nullptr;
};

Program Start(const std::string& exe) {
  Program program{Process(exe)};
  WaitForInputIdle(program.process.handle(), kStartSeconds * 1000);
  program.main = WaitFor(FindForm, "window TForm1", kStartSeconds);
  return program;
}

void ExpectEnd(const Program& program) { nbrtest::ExpectEnd(program.process, 0, kWaitSeconds); }

coursegen::CourseSummary Prepare() {
  nbrtest::RemoveTree(kCourse);
  return coursegen::WriteSampleCourse(kCourse);
}

// After a run with backups, its closing box shown: Memo1 numbers every
// file that needed the update; the box is answered; ver.txt reads 1.0.2;
// each of those files is converted and its original kept as its backup.
void ExpectRunWithBackups(HWND main, const coursegen::CourseSummary& course) {
  const std::vector<std::wstring> lines = MemoLines(main);
  Check(lines.size() == course.needsUpdate.size(),
        "Memo1 holds " + std::to_string(course.needsUpdate.size()) + " lines, not " + std::to_string(lines.size()));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string line = Utf8(lines[i]);
    const std::string end = model_log::kConverted + std::to_string(i + 1) + model_log::kOrdinalEnd;
    Check(line.size() > end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0, "log line " + line);
  }
  ExpectBox(messages::kEndedCaption, messages::kEndedText);

  const std::string folder = kCourse;
  Check(ReadWhole(folder + "\\ver.txt") == "1.0.2", "ver.txt reads 1.0.2");
  for (const std::string& name : course.needsUpdate) {
    const std::string path = folder + "\\" + name;
    Check(!ReferenceNeedsUpdate(ReadWhole(path)), name + " converted");
    Check(ReferenceNeedsUpdate(ReadWhole(ModelBackupName(path))), name + " backed up");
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
  Control(main, layout::kButton1);
  window.update = Control(main, layout::kUpdate);
  window.quit = Control(main, layout::kQuitBtn);
  Control(main, layout::kBackup);
  // Label1 is found while it still shows its caption from the form; its
  // handle then follows it through every change of text.
  window.label1 = Control(main, layout::kLabel1);
  RECT client;
  GetClientRect(main, &client);
  Check(client.right == layout::kForm1.clientWidth && client.bottom == layout::kForm1.clientHeight,
        "client area " + std::to_string(layout::kForm1.clientWidth) + " x " +
            std::to_string(layout::kForm1.clientHeight));
  Check(!IsWindowEnabled(window.update) && !IsWindowEnabled(window.quit), "Update and QuitBtn disabled at start");
  return window;
}

int Run(const std::string& exe, const std::string& shot) {
  const coursegen::CourseSummary course = Prepare();
  const std::string folder = kCourse;
  WriteFile(folder + "\\ver.txt", "1.0.2");
  Program program = Start(exe);
  HWND main = program.main;
  HWND button1 = Control(main, layout::kButton1);
  HWND backup = Control(main, layout::kBackup);
  const StartedWindow started = CheckStartedWindow(main);
  HWND update = started.update;
  HWND quit = started.quit;
  HWND label1 = started.label1;

  // Cancel: the default place is tested, and its ver.txt says 1.0.2.
  Press(button1);
  HWND dialog = WaitOpenDialog(kWaitSeconds);
  const std::wstring offered = Text(FileNameField(dialog));
  Check(offered == layout::kOpenDialog1.fileName,
        "the dialog offers " + Utf8(layout::kOpenDialog1.fileName) + ", not " + Utf8(offered));
  Press(GetDlgItem(dialog, IDCANCEL));
  WaitGone(dialog, "open-file dialog");
  ExpectBox(messages::kUpdatedCaption, messages::kUpdatedText);
  Check(IsWindowEnabled(update) != FALSE, "Update enabled after the file choice");
  Check(Text(label1) == layout::kLabel1.caption, "Label1 keeps the default place");

  // Pick default.htm of the course, now at 1.0.1: no box. The choice ends
  // with the update button enabled, after any box was shown and answered;
  // it is disabled here so that the driver sees that step itself, and the
  // boxes are looked for once it is taken, however slowly the program runs.
  WriteFile(folder + "\\ver.txt", "1.0.1\r\n");
  const std::string original = ReadWhole(folder + "\\default.htm");
  EnableWindow(update, FALSE);
  Press(button1);
  dialog = WaitOpenDialog(kWaitSeconds);
  const std::wstring chosen = platform::AnsiToWide(kCourse + "\\default.htm");
  SendMessageW(FileNameField(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen.c_str()));
  PressOk(dialog);
  WaitGone(dialog, "open-file dialog");
  Check(WaitUntil([&] {
          return IsWindowEnabled(update) != FALSE || FindBox(messages::kMissingFilesCaption) != nullptr ||
                 FindBox(messages::kUpdatedCaption) != nullptr;
        }),
        "the file choice taken");
  Check(FindBox(messages::kMissingFilesCaption) == nullptr && FindBox(messages::kUpdatedCaption) == nullptr,
        "no box for a course at 1.0.1");
  Check(IsWindowEnabled(update) != FALSE, "Update enabled after the file choice");
  Check(Text(label1) == chosen, "Label1 shows the chosen file");

  SendMessageW(backup, BM_CLICK, 0, 0);
  Check(SendMessageW(backup, BM_GETCHECK, 0, 0) == BST_CHECKED, "backup ticked");
  Press(update);
  WaitBox(messages::kEndedCaption);
  ExpectRunWithBackups(main, course);
  Check(ReadWhole(folder + "\\default_v1_0_0.htm") == original, "the backup holds the original bytes");
  Check(ReadWhole(folder + "\\lesson01\\index_v1_0_0.htm") == "<missing>", "untouched files get no backup");

  Check(IsWindowEnabled(quit) != FALSE, "QuitBtn enabled after the run");
  SaveScreenshot(main, shot, kWaitSeconds);
  Press(quit);
  ExpectEnd(program);
  return ExitCode();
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
  Process second(exe);
  bool ended = false;
  for (int i = 0; i < kStartSeconds * 10 && !ended && FormCount() < 2; ++i) ended = second.Ended(100);
  Check(ended, "a second start " + when + " ends by itself");
  Check(FormCount() == 1 && IsWindow(main), "the first window stays the only TForm1 " + when);
  if (!ended) second.Kill(1);
  const DWORD code = second.ExitCode();
  Check(!ended || code == 0, "a second start " + when + " ends with code 0, not " + std::to_string(code));
  std::printf("a second start %s ended after %lu ms\n", when.c_str(), GetTickCount() - started);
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

  Press(Control(main, layout::kButton1));
  HWND dialog = WaitOpenDialog(kWaitSeconds);
  PressOk(dialog);
  WaitGone(dialog, "open-file dialog");
  HWND update = Control(main, layout::kUpdate);
  Check(WaitUntil([&] { return IsWindowEnabled(update) != FALSE; }), "Update enabled after the file choice");
  SendMessageW(Control(main, layout::kBackup), BM_CLICK, 0, 0);
  Press(update);
  const DWORD pressed = GetTickCount();
  Check(WaitUntil([&] { return !MemoLines(main).empty(); }), "the run logs its first file");
  ExpectSecondCopyEnds(exe, main, "during a run");
  Check(FindBox(messages::kEndedCaption) == nullptr && MemoLines(main).size() < course.needsUpdate.size(),
        "the run was still under way when the second copy ended (a larger course is needed)");
  WaitBox(messages::kEndedCaption);
  std::printf("the run of %zu files took %lu ms\n", course.needsUpdate.size(), GetTickCount() - pressed);
  ExpectRunWithBackups(main, course);
  HWND quit = Control(main, layout::kQuitBtn);
  WaitUntil([&] { return IsWindowEnabled(quit) != FALSE; });
  Press(quit);
  ExpectEnd(program);
  return ExitCode();
}

// Starts the program, checks its window, saves it and leaves by
// CancelBtn: no dialog, so the program keeps to its one thread.
int StartOnly(const std::string& exe, const std::string& shot) {
  Program program = Start(exe);
  CheckStartedWindow(program.main);
  SaveScreenshot(program.main, shot, kWaitSeconds);
  Press(Control(program.main, layout::kCancelBtn));
  ExpectEnd(program);
  return ExitCode();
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

// `hold`: ver.txt is held open by the driver for the run, sharing reading
// only, so that the new marker cannot replace it (ERROR_SHARING_VIOLATION
// once the program has waited out the hold); else it is immutable already.
int Locked(const std::string& exe, bool hold) {
  const std::string folder = kCourse;
  const HANDLE held = hold ? CreateFileA((folder + "\\ver.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                           : INVALID_HANDLE_VALUE;
  Check(!hold || held != INVALID_HANDLE_VALUE, "ver.txt held");
  Program program = Start(exe);
  HWND main = program.main;
  Press(Control(main, layout::kButton1));
  HWND dialog = WaitOpenDialog(kWaitSeconds);
  PressOk(dialog);
  WaitGone(dialog, "open-file dialog");
  HWND update = Control(main, layout::kUpdate);
  WaitUntil([&] { return IsWindowEnabled(update) != FALSE; });
  Press(update);
  HWND box = WaitFor([] { return FindBox(messages::kApplicationTitle); }, "error box", kWaitSeconds);
  const std::wstring text = BoxText(box);
  Check(text.find(messages::kCannotCreate) != std::wstring::npos, "error box names the operation");
  Check(text.find(platform::AnsiToWide(folder + "\\ver.txt")) != std::wstring::npos, "error box names ver.txt");
  Check(text.find(messages::kErrorCode) != std::wstring::npos, "error box gives the code");
  std::printf("error box: %s\n", Utf8(text).c_str());
  Check(FindBox(messages::kEndedCaption) == nullptr, "no closing box");
  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  PressOk(box);
  WaitGone(box, "error box");
  Check(MemoLines(main).size() == 15, "the log so far stays in Memo1");
  Check(!IsWindowEnabled(Control(main, layout::kQuitBtn)), Utf8(layout::kQuitBtn.caption) + " stays disabled");
  Check(ReadWhole(folder + "\\ver.txt") == "1.0.1\r\n", "ver.txt untouched");
  Press(Control(main, layout::kCancelBtn));
  ExpectEnd(program);
  return ExitCode();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "prepare" && argc == 2) {
    Prepare();
    return 0;
  }
  if (mode == "run" && argc == 4) return Run(argv[2], argv[3]);
  if (mode == "locked" && argc == 3) return Locked(argv[2], false);
  if (mode == "held" && argc == 3) return Locked(argv[2], true);
  if (mode == "start" && argc == 4) return StartOnly(argv[2], argv[3]);
  if (mode == "twice" && argc == 3) return Twice(argv[2]);
  if (mode == "version" && argc == 2) return Version();
  std::fprintf(stderr, "usage: driver prepare | run EXE SHOT.bmp | locked EXE | held EXE | start EXE SHOT.bmp | "
               "twice EXE | version\n");
  return 2;
}
