// What the drivers that work the real NBRUpdate.exe from outside share
// (Windows only): checks that count failures, waits, the window's boxes and
// controls found by the captions of the form description (ui/unit1_layout.h)
// and ui/messages.h, the lines of Memo1, whole files read and written through
// the system's own calls (a driver checks what the program wrote, not our
// file layer), and a started process. A text changed in ui/ then changes
// what every driver looks for, instead of leaving it waiting for a window
// that never comes.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/windows_api.h"
#include "vcl/button.h"
#include "vcl/check_box.h"
#include "vcl/label.h"

namespace nbrtest {

// Prints "FAILED: what" when `ok` is false and counts the failure.
void Check(bool ok, const std::string& what);
// Prints "FAILED: what" and ends the driver with exit code 1.
[[noreturn]] void Fail(const std::string& what);
// Returns the number of failed checks so far.
int Failures();
// Returns the driver's exit code: 0 when every check passed, else 1.
int ExitCode();

// Returns `text` in UTF-8, for messages.
std::string Utf8(const std::wstring& text);

// Waits up to `seconds` for `found` to give a window; fails, naming `what`,
// when none comes.
HWND WaitFor(const std::function<HWND()>& found, const std::string& what, int seconds);
// Waits up to `seconds` for `done`; returns whether it came.
bool WaitUntil(const std::function<bool()>& done, int seconds);

// Returns the text of `window`. Blocks while the window's thread is busy.
std::wstring Text(HWND window);
// Returns the text of `window`, or nothing when its thread does not answer
// within `milliseconds` (it is busy, hung or gone).
std::optional<std::wstring> TextWithin(HWND window, unsigned milliseconds);

// Splits `text` into its lines at CR LF; a last line without one is a line.
template <typename String>
std::vector<String> SplitLines(const String& text, std::size_t from = 0) {
  const String crLf = {'\r', '\n'};
  std::vector<String> lines;
  while (from < text.size()) {
    std::size_t end = text.find(crLf, from);
    if (end == String::npos) end = text.size();
    lines.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

// Returns the visible main window Form1 (class and caption of the form
// description), or nullptr.
HWND FindForm();
// Returns the visible top-level box or dialog (class #32770) with `caption`,
// or nullptr.
HWND FindBox(const wchar_t* caption);
// Returns the control of `form` with the class and caption that the form
// description gives it; fails when there is none.
HWND Control(HWND form, const vcl::ButtonSettings& button);
HWND Control(HWND form, const vcl::CheckBoxSettings& checkBox);
HWND Control(HWND form, const vcl::LabelSettings& label);
// Returns Memo1 of `form`; fails when there is none.
HWND Memo(HWND form);
// Returns the lines of Memo1. Blocks while the window's thread is busy.
std::vector<std::wstring> MemoLines(HWND form);

// Presses a button as a click does; posted, so that a modal box or dialog
// that the click opens does not hold up the driver.
void Press(HWND button);
// Returns the message text of a message box.
std::wstring BoxText(HWND box);
// Presses OK in a box or dialog.
void PressOk(HWND box);
// Waits up to `seconds` for the message box `caption`, checks its text,
// presses OK and waits for it to close.
void ExpectBox(const wchar_t* caption, const std::wstring& text, int seconds);
// Waits up to `seconds` for the open-file dialog of Button1.
HWND WaitOpenDialog(int seconds);
// Returns the file-name field of the open-file dialog: the combo box cmb13
// (an extended combo box under Wine), or the edit edt1 of older dialogs.
HWND FileNameField(HWND dialog);

// Returns the bytes of `path`, or "<missing>" when it cannot be opened.
std::string ReadWhole(const std::string& path);
// Creates or empties `path` and writes `bytes`; returns false when it cannot.
bool WriteWhole(const std::string& path, const std::string& bytes);

// The entries below `folder` by their path relative to it ("a\\b.js"), each
// folder and each file: its attributes and last write time, then a file's
// bytes. TakeSnapshot (file_bytes.h) gives the bytes alone.
using TreeSnapshot = std::map<std::string, std::string>;
TreeSnapshot SnapshotTree(const std::string& folder);
// Every file below `folder`, by its path relative to it, to its bytes
// alone: what a run must leave or give back where write times and
// attributes may be new. Links are listed as what they name.
std::map<std::string, std::string> BytesBelow(const std::string& folder);

// Saves `window` as the screen shows it to `path` (a BMP), once it has
// painted (waited for up to `seconds`); checks both.
void SaveScreenshot(HWND window, const std::string& path, int seconds);

// A started program. Owns its process and thread handles; ending the
// object does not end the process.
class Process {
 public:
  // Starts `exe` with its quoted name and then `arguments` as the command
  // line; fails when it cannot start.
  explicit Process(const std::string& exe, const std::string& arguments = "");
  // The same with wide `arguments` (characters that no ANSI code page holds).
  Process(const std::string& exe, const std::wstring& arguments);
  Process(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();

  HANDLE handle() const { return info_.hProcess; }
  HANDLE thread() const { return info_.hThread; }
  DWORD id() const { return info_.dwProcessId; }
  // Returns true when the process has ended, waiting up to `milliseconds`.
  bool Ended(DWORD milliseconds) const;
  // Returns the exit code (STILL_ACTIVE while it runs).
  DWORD ExitCode() const;
  // Ends the process with `code` and waits up to 10 s for its end.
  void Kill(UINT code);

 private:
  PROCESS_INFORMATION info_ = {};
};

// Checks that `process` ends within `seconds` with exit code `code`.
void ExpectEnd(const Process& process, DWORD code, int seconds);

}  // namespace nbrtest
