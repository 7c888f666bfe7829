/*
 * Operates another program from outside, through its windows, and compares what it shows and what
 * it leaves on disk. A driver starts a Process, waits for a window by polling, reads texts with
 * messages and presses buttons with posted clicks. Check counts a failure and lets the run go on,
 * while Fail ends the driver at once; ExitCode sums up the count at the end. The waits end on
 * their time limit, so a window that does not come cannot hold the driver for good.
 */
#include "tests/support/window_driver.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/files.h"
#include "platform/path.h"
#include "tests/support/screenshot.h"
#include "ui/unit1_layout.h"
#include "ui/run_log.h"

namespace nbrtest {
namespace {

// Between two looks of a wait: short enough that a timed driver sees a box
// within a few milliseconds, long enough to leave the program the machine.
constexpr DWORD kPollMilliseconds = 10;

// Raised by Check alone; Fail has no need of it, since it exits with 1 itself.
int failures = 0;

// Searches the direct children only; a null caption matches any text. It ends the driver when
// there is none, so callers need not test for null.
HWND Child(HWND parent, const wchar_t* className, const wchar_t* caption) {
  HWND child = FindWindowExW(parent, nullptr, className, caption);
  if (child == nullptr) Fail("no control " + (caption != nullptr ? Utf8(caption) : Utf8(className)));
  return child;
}

// A window that exists but is still hidden counts as none, so that a wait goes on until it shows.
HWND IfVisible(HWND window) { return window != nullptr && IsWindowVisible(window) ? window : nullptr; }

}  // namespace

void Check(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "FAILED: %s\n", what.c_str());
  ++failures;
}

void Fail(const std::string& what) {
  std::fprintf(stderr, "FAILED: %s\n", what.c_str());
  std::exit(1);
}

int Failures() { return failures; }

int ExitCode() { return failures == 0 ? 0 : 1; }

std::string Utf8(const std::wstring& text) { return ui::WideToUtf8(text); }

// Looks at least once, even with 0 seconds, and does not return without a window: Fail exits.
HWND WaitFor(const std::function<HWND()>& found, const std::string& what, int seconds) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (HWND window = found()) return window;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it is
    // 32 ms.
    if (GetTickCount() - start > static_cast<DWORD>(seconds) * 1000) break;
    Sleep(kPollMilliseconds);
  }
  Fail("no " + what + " within " + std::to_string(seconds) + " s");
}

bool WaitUntil(const std::function<bool()>& done, int seconds) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (done()) return true;
    if (GetTickCount() - start > static_cast<DWORD>(seconds) * 1000) return false;
    Sleep(kPollMilliseconds);
  }
}

std::wstring Text(HWND window) {
  // One place more for the terminating null, which WM_GETTEXT writes but does not count. The
  // length told may exceed the text's, hence the cut to `got`.
  std::wstring text(static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
  const LRESULT got = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(got));
  return text;
}

// As Text, but does not wait for good on a program that no longer answers. Each of the two
// messages has the full time, so the call may take twice `milliseconds`. No value means no answer,
// which differs from an empty text.
std::optional<std::wstring> TextWithin(HWND window, unsigned milliseconds) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, milliseconds, &length)) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  DWORD_PTR got = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                           milliseconds, &got)) {
    return {};
  }
  text.resize(static_cast<std::size_t>(got));
  return text;
}

HWND FindForm() { return IfVisible(FindWindowW(ui::layout::kForm1.className, ui::layout::kForm1.caption)); }

// #32770 is the window class that Windows gives its dialog boxes.
HWND FindBox(const wchar_t* caption) { return IfVisible(FindWindowW(L"#32770", caption)); }

HWND Control(HWND form, const vcl::ButtonSettings& button) { return Child(form, L"Button", button.caption); }

HWND Control(HWND form, const vcl::CheckBoxSettings& checkBox) { return Child(form, L"Button", checkBox.caption); }

HWND Control(HWND form, const vcl::LabelSettings& label) { return Child(form, L"Static", label.caption); }

HWND Memo(HWND form) { return Child(form, L"Edit", nullptr); }

std::vector<std::wstring> MemoLines(HWND form) { return SplitLines(Text(Memo(form))); }

// Posted, not sent: a click that opens a modal box would hold a sent message until that box
// closes, and the driver could not go on to press its button. The caller has to wait for the
// click's effect.
void Press(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

std::wstring BoxText(HWND box) {
  HWND message = GetDlgItem(box, 0xFFFF);
  return message != nullptr ? Text(message) : L"";
}

void PressOk(HWND box) { Press(GetDlgItem(box, IDOK)); }

// Reads the text before pressing OK, as the box takes its text with it. A wrong text is only
// counted and the box is closed all the same, so that the program can go on. Waiting for the
// window to go keeps the next search from finding this box again under the same caption.
void ExpectBox(const wchar_t* caption, const std::wstring& text, int seconds) {
  HWND box = WaitFor([&] { return FindBox(caption); }, "box " + Utf8(caption), seconds);
  const std::wstring shown = BoxText(box);
  Check(shown == text, "box " + Utf8(caption) + " says \"" + Utf8(text) + "\", not \"" + Utf8(shown) + "\"");
  PressOk(box);
  Check(WaitUntil([&] { return !IsWindow(box); }, seconds), "box " + Utf8(caption) + " closes");
}

HWND WaitOpenDialog(int seconds) {
  return WaitFor([] { return FindBox(ui::layout::kOpenDialog1.title); }, "open-file dialog", seconds);
}

// Tries a second control id where the dialog has none with the first, and ends the driver when
// both are absent.
HWND FileNameField(HWND dialog) {
  HWND field = GetDlgItem(dialog, 0x47C);
  if (field == nullptr) field = GetDlgItem(dialog, 0x480);
  if (field == nullptr) Fail("no file-name field in the open-file dialog");
  return field;
}

std::string ReadWhole(const std::string& path) {
  std::string bytes;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // Stands for any failure to open, not only for an absent file; in a snapshot it shows up as a
  // difference.
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string buffer(1 << 16, '\0');
  DWORD got = 0;
  // A read that succeeds with 0 bytes marks the end of the file.
  while (::ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got > 0) {
    bytes.append(buffer, 0, got);
  }
  CloseHandle(file);
  return bytes;
}

bool WriteWhole(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  const bool written = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) != FALSE;
  CloseHandle(file);
  // A write can succeed and yet put down fewer bytes, so the count is compared as well.
  return written && put == bytes.size();
}

namespace {

// Records each entry below `folder` under its relative name, with attributes and last write time
// before the contents. A file rewritten with the same bytes thus still differs when its time has
// changed. A folder has its state alone, so an empty one is recorded too.
void AddTree(const std::string& folder, const std::string& prefix, TreeSnapshot& into) {
  for (const platform::FolderEntry& entry : platform::ListFolder(folder, 0)) {
    const std::string path = platform::JoinPath(folder, entry.name);
    const std::string name = prefix + entry.name;
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    // When this fails, `data` stays zero and the state reads "0/0/0/".
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    const std::string state = std::to_string(data.dwFileAttributes) + "/" +
                              std::to_string(data.ftLastWriteTime.dwLowDateTime) + "/" +
                              std::to_string(data.ftLastWriteTime.dwHighDateTime) + "/";
    if ((entry.attributes & platform::kAttrDirectory) != 0) {
      into[name] = state;
      AddTree(path, name + "\\", into);
    } else {
      into[name] = state + ReadWhole(path);
    }
  }
}

}  // namespace

TreeSnapshot SnapshotTree(const std::string& folder) {
  TreeSnapshot snapshot;
  AddTree(folder, "", snapshot);
  return snapshot;
}

namespace {

// Collects files only, by relative name and bytes: unlike in AddTree, times and attributes do not
// count and an empty folder leaves no trace. `relative` is empty for the top folder and grows by
// one name at each level.
void AddBytes(const std::string& folder, const std::string& relative, std::map<std::string, std::string>& into) {
  WIN32_FIND_DATAA found;
  const std::string at = relative.empty() ? folder : folder + "\\" + relative;
  HANDLE find = FindFirstFileA((at + "\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    // Each listing may name the folder itself and its parent; following them would never end.
    if (name == "." || name == "..") continue;
    const std::string child = relative.empty() ? name : relative + "\\" + name;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      AddBytes(folder, child, into);
    } else {
      into[child] = ReadWhole(folder + "\\" + child);
    }
  } while (FindNextFileA(find, &found));
  FindClose(find);
}

}  // namespace

std::map<std::string, std::string> BytesBelow(const std::string& folder) {
  std::map<std::string, std::string> bytes;
  AddBytes(folder, "", bytes);
  return bytes;
}

void SaveScreenshot(HWND window, const std::string& path, int seconds) {
  // Passes no pump, as the window belongs to another process, which paints by itself. A window not
  // painted in time is counted, and its picture is saved all the same.
  Check(WaitPainted(window, seconds, nullptr), "the window shows painted");
  Check(SaveBmp(CaptureWindow(window), path), "screenshot saved to " + path);
}

Process::Process(const std::string& exe, const std::string& arguments) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  // The quotes keep a path with spaces together as the program's first argument. CreateProcess
  // takes the command line as a writable buffer, hence a local string.
  std::string command = "\"" + exe + "\"" + (arguments.empty() ? "" : " " + arguments);
  if (!CreateProcessA(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info_)) {
    Fail("cannot start " + exe + " (error " + std::to_string(GetLastError()) + ")");
  }
}

Process::Process(const std::string& exe, const std::wstring& arguments) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  const std::wstring wideExe(exe.begin(), exe.end());  // the driver's own paths are ASCII
  std::wstring command = L"\"" + wideExe + L"\" " + arguments;
  if (!CreateProcessW(wideExe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info_)) {
    Fail("cannot start " + exe + " (error " + std::to_string(GetLastError()) + ")");
  }
}

// Leaves the source with null handles, so that its destructor closes nothing and each handle is
// closed once.
Process::Process(Process&& other) noexcept : info_(std::exchange(other.info_, PROCESS_INFORMATION{})) {}

// Closing the handles does not end the program; it runs on unless Kill was called.
Process::~Process() {
  if (info_.hThread != nullptr) CloseHandle(info_.hThread);
  if (info_.hProcess != nullptr) CloseHandle(info_.hProcess);
}

bool Process::Ended(DWORD milliseconds) const { return WaitForSingleObject(info_.hProcess, milliseconds) == WAIT_OBJECT_0; }

// Gives STILL_ACTIVE while the program runs, so the code counts only after Ended has returned
// true.
DWORD Process::ExitCode() const {
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(info_.hProcess, &code);
  return code;
}

void Process::Kill(UINT code) {
  TerminateProcess(info_.hProcess, code);
  // TerminateProcess returns before the program is gone; this waits up to 10 seconds for its end.
  WaitForSingleObject(info_.hProcess, 10000);
}

void ExpectEnd(const Process& process, DWORD code, int seconds) {
  const bool ended = process.Ended(static_cast<DWORD>(seconds) * 1000);
  Check(ended, "the program ends");
  // A program still running is one failure, counted above; its code is compared only once it has
  // ended.
  Check(!ended || process.ExitCode() == code,
        "the program ends with code " + std::to_string(code) + ", not " + std::to_string(process.ExitCode()));
}

}  // namespace nbrtest
