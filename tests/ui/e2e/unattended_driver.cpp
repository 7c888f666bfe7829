// Starts NBRUpdate.exe as a deployment tool does (a process with switches,
// its exit code read) on the sample course, one case of a table after
// another, and checks the exit code, the course and the log file.
//   unattended_driver EXE
// Exits 0 when every check passed; prints each failure.
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <map>
#include <string>
#include <vector>

#include "install/install_folder.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/text.h"
#include "platform/win32/windows_api.h"
#include "tests/support/exact_names.h"
#include "tests/support/course_model.h"
#include "tests/support/temp_folder.h"
#include "tests/support/reference_conversion.h"
#include "tests/support/window_driver.h"
#include "tests/ui/expected_log.h"
#include "tools/coursegen/sample_course.h"
#include "ui/unit1_layout.h"
#include "ui/messages.h"
#include "ui/run_log.h"
#include "vcl/single_instance.h"

namespace {

using namespace nbrtest;
namespace messages = ui::messages;

// Most cases here share this one course folder and the one log file below, so they run strictly
// one after another. A case that depends on the course builds it anew with Prepare, reads its
// contents, runs the program, then compares the exit code, the log and the folder with what it
// read. Many runs give no /DIR and rely on the program finding the course here.
const std::string kCourse = install::kDefaultInstallFolder;
const char kLogFolder[] = "C:\\nbr-logs";
const char kLog[] = "C:\\nbr-logs\\run.log";
// Serves as a deadline in several units: times 1000 as milliseconds in Finish, times 100 as rounds
// of 10 ms in RunUntilLogged, times 1000 as rounds of up to 1 ms in WaitForMutex.
const int kWaitSeconds = 300;

// Every entry below `folder`: its attributes, write time and bytes.
TreeSnapshot Take(const std::string& folder) { return SnapshotTree(folder); }

// The lines of the log file after its byte-order mark; "<no BOM>" first
// when it lacks one.
std::vector<std::string> LogLines() {
  const std::string bytes = ReadWhole(kLog);
  // A log without the mark gives one marker line, which equals no expected progress line. With the
  // mark, splitting starts at offset 3, so the first line compares as plain text.
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") != 0) return {"<no BOM>"};
  return SplitLines(bytes, 3);
}

// Drops the closing line, which a finished run writes last: of three lines the first two are kept,
// of one line nothing. The empty case is returned as it is, because end() - 1 is not valid on an
// empty vector.
std::vector<std::string> Progress(const std::vector<std::string>& lines) {
  return lines.empty() ? lines : std::vector<std::string>(lines.begin(), lines.end() - 1);
}

// Widens char by char without a code page, so it is right for ASCII text only. The log's path and
// folder, its callers' arguments, are ASCII.
std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

bool EndsWith(const std::string& text, const std::string& end) {
  // The length is compared first, because the unsigned subtraction would wrap around when the text
  // is shorter than the end sought.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// What the program showed while it ran.
struct Seen {
  // Set by Finish once the process has ended; the other fields grow while it still runs.
  DWORD code = 0;
  bool window = false;  // a visible window of the process
  bool box = false;     // a visible dialog-class window (message box) of it
  std::vector<std::vector<std::wstring>> memo;  // Memo1's lines, each time read
};

// EnumWindows hands its callback a single LPARAM, so the process to look for and the place for the
// findings travel together by address.
struct Watch {
  DWORD pid;
  Seen* seen;
};

// Called once for each top-level window on the desktop. It returns TRUE on every path, since FALSE
// would stop the enumeration before a box or the main window further on was seen. Findings only
// add up: window and box are never set back to false.
BOOL CALLBACK Look(HWND window, LPARAM param) {
  Watch& watch = *reinterpret_cast<Watch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  // Hidden windows do not count, so a run that creates its form without showing it still passes as
  // one without a window.
  if (pid != watch.pid || !IsWindowVisible(window)) return TRUE;
  watch.seen->window = true;
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  // "#32770" is the class Windows gives its dialogs, message boxes included.
  if (std::wstring(name) == L"#32770") watch.seen->box = true;
  if (std::wstring(name) != ui::layout::kForm1.className) return TRUE;
  HWND memo = FindWindowExW(window, nullptr, L"Edit", nullptr);
  if (memo == nullptr) return TRUE;
  // A read that yields no text adds no entry, so a busy window does not show up as an empty memo.
  // Each successful read is kept as a snapshot of its own, which lets the /SILENT case check how
  // the lines grew.
  if (const std::optional<std::wstring> text = TextWithin(memo, 200)) watch.seen->memo.push_back(SplitLines(*text));
  return TRUE;
}

// Waits for the end of the process, looking at its windows every 5 ms.
Seen Finish(Process& process) {
  Seen seen;
  // Holds a pointer to the local `seen`, which outlives the loop; Look writes through it during
  // EnumWindows, on this same thread.
  Watch watch{process.id(), &seen};
  const DWORD until = GetTickCount() + kWaitSeconds * 1000;
  // Ended(5) is both the test and the pause between two looks.
  while (!process.Ended(5)) {
    EnumWindows(&Look, reinterpret_cast<LPARAM>(&watch));
    if (GetTickCount() > until) {
      Check(false, "the program ends within " + std::to_string(kWaitSeconds) + " s");
      // Killing the process lets the loop end by its own condition, so a program that hangs costs
      // one failed check and not the rest of the table.
      process.Kill(99);
    }
  }
  seen.code = process.ExitCode();
  return seen;
}

Seen RunProgram(const std::string& exe, const std::string& arguments) {
  // The old log goes first, so that a log found after the run was written by that run. A case that
  // needs an earlier log to survive, or starts the program with a wide command line, uses Process
  // and Finish directly.
  DeleteFileA(kLog);
  Process process(exe, arguments);
  return Finish(process);
}

coursegen::CourseSummary Prepare(const std::string& folder, const coursegen::CourseOptions& options = {}) {
  // The default folder is cleared even when the course is written elsewhere. The case for the
  // 32-bit program folder needs this: a course left here could be found in place of the one it
  // prepares.
  nbrtest::RemoveTree(kCourse);
  nbrtest::RemoveTree(folder);
  return coursegen::WriteSampleCourse(folder, options);
}

// Checks the course after an update run as after one in the window.
void ExpectUpdated(const std::string& folder, const coursegen::CourseSummary& course,
                   const std::map<std::string, std::string>& before, bool backups, const std::string& what) {
  // The update writes the version without a line end, whereas the sample course starts with
  // "1.0.1" and a line end.
  Check(ReadWhole(folder + "\\ver.txt") == "1.0.2", what + ": ver.txt reads 1.0.2");
  for (const std::string& name : course.needsUpdate) {
    const std::string path = folder + "\\" + name;
    Check(!ReferenceNeedsUpdate(ReadWhole(path)), what + ": " + name + " converted");
    const std::string backup = ReadWhole(nbrtest::ModelBackupName(path));
    // Without backups the file must be absent, which ReadWhole reports as "<missing>". With them
    // it must hold the bytes from before the run, so `before` has to come from Contents called
    // between Prepare and the run.
    Check(backups ? backup == before.at(name) : backup == "<missing>",
          what + ": " + name + (backups ? " backed up as it was" : " has no backup"));
  }
  for (const std::string& name : course.untouched) {
    // ver.txt is passed over because the update does rewrite it; its new text is checked above.
    if (name != "ver.txt") Check(ReadWhole(folder + "\\" + name) == before.at(name), what + ": " + name + " untouched");
  }
}

std::map<std::string, std::string> Contents(const std::string& folder, const coursegen::CourseSummary& course) {
  std::map<std::string, std::string> contents;
  // Walks both name lists by address, so neither is copied. The keys are the summary's names
  // relative to the folder, the same ones ExpectUpdated looks up with at().
  for (const auto* names : {&course.needsUpdate, &course.untouched}) {
    for (const std::string& name : *names) contents[name] = ReadWhole(folder + "\\" + name);
  }
  return contents;
}

void ExpectCode(const Seen& seen, DWORD code, const std::string& what) {
  Check(seen.code == code, what + ": exit code " + std::to_string(code) + ", not " + std::to_string(seen.code));
}

// Checks that the log's closing line gives exit code `code`.
void ExpectClosing(const std::string& what, int code) {
  const std::string has = ModelExitCodeText(code);
  const std::vector<std::string> lines = LogLines();
  // The emptiness test comes before back() both here and in the message, because back() on an
  // empty vector is undefined.
  Check(!lines.empty() && lines.back().find(has) != std::string::npos,
        what + ": the log's closing line has \"" + has + "\": " + (lines.empty() ? "" : lines.back()));
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The bytes of the file `path`, opened by its wide name and shared as a
// reader beside a writer must share; "<missing>" when it cannot be opened.
std::string ReadShared(const std::wstring& path) {
  // Sharing for writing is what lets this open succeed while the run holds its log open for
  // writing; without it Windows refuses with a sharing violation.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

// The log's lines when it has a byte-order mark and every byte ends a whole
// line; else empty.
std::vector<std::string> WholeLines(const std::string& bytes) {
  // Five bytes are the least a log with a line can have: three for the mark, two for the line end.
  // A log caught in the middle of a line gives no lines at all, so a caller never takes half a
  // line for a whole one.
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") != 0 || bytes.size() < 5 || bytes.compare(bytes.size() - 2, 2, "\r\n") != 0) {
    return {};
  }
  return SplitLines(bytes, 3);
}

// Every file below `folder`, relative name to bytes: what the undo must
// give back (write times and attributes of restored files are new).
std::map<std::string, std::string> TreeBytes(const std::string& folder) { return BytesBelow(folder); }

// Lets the copy `run` (which holds the mutex) go on in short steps, read
// by another program beside it, until its log holds `count` whole lines or
// it ends; returns the lines read last, with the copy held still.
std::vector<std::string> RunUntilLogged(Process& run, std::size_t count) {
  std::vector<std::string> seen;
  // Sets the state that each round starts from and ends in: the thread is suspended once, resumed
  // once, suspended again. The caller thus gets it held still even when the loop body never runs,
  // and must kill or resume it.
  SuspendThread(run.thread());
  // 300 * 100 rounds of 10 ms make up the 300 seconds. Ended(0) only asks and does not wait.
  for (int i = 0; i < kWaitSeconds * 100 && seen.size() < count && !run.Ended(0); ++i) {
    ResumeThread(run.thread());
    Sleep(10);
    SuspendThread(run.thread());
    // Read after the suspension, so that thread cannot add to the log between this read and the
    // return. The result replaces the last one: stopped in the middle of a line, it is empty, and
    // the loop simply gives the copy another 10 ms.
    seen = WholeLines(ReadShared(Wide(kLog)));
  }
  return seen;
}

// Asks for 40 lessons of 10 pages, 400 pages in all, so that a run has many files left when a case
// stops it after two or three log lines.
coursegen::CourseSummary PrepareBig(const std::string& folder) {
  coursegen::CourseOptions big;
  big.lessons = 40;
  big.pagesPerLesson = 10;
  return Prepare(folder, big);
}

// Waits until the copy `process` holds the program's mutex; false when it
// ended first.
bool WaitForMutex(Process& process) {
  for (int i = 0; i < kWaitSeconds * 1000; ++i) {
    if (HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, vcl::kSingleInstanceMutexName)) {
      // Closed at once, because a named mutex exists as long as any handle to it is open. A handle
      // kept here would hold the name alive after the program's end, and a later copy could take
      // it for a running one.
      CloseHandle(mutex);
      return true;
    }
    // The 1 ms wait paces the loop, and a process that has ended will not create the mutex any
    // more.
    if (process.Ended(1)) return false;
  }
  return false;
}
// Runs EXE with `arguments`, its standard error to a file (as "2>file" in
// a batch file gives it); returns the exit code, what it wrote there in
// `written`.
DWORD RunWithStandardError(const std::string& exe, const std::string& arguments, std::string& written,
                           const std::string& what) {
  // TRUE marks the file's handle as inheritable. CreateProcessA must also be told to pass handles
  // on; with only one of the two the child would have no usable standard error.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  const std::string errors = std::string(kLogFolder) + "\\stderr.txt";
  HANDLE error = CreateFileA(errors.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  // With this flag the child takes all three standard handles from `startup`. Input and output
  // stay null, so only errors have somewhere to go.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdError = error;
  // The program's path is quoted and comes first, as the child expects its own name there. The
  // string is not const because the call takes a pointer to a writable command line.
  std::string command = "\"" + exe + "\" " + arguments;
  PROCESS_INFORMATION info = {};
  Check(CreateProcessA(exe.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info),
        what + ": started with standard error to a file");
  WaitForSingleObject(info.hProcess, kWaitSeconds * 1000);
  DWORD code = 0;
  // For a process still running after the wait this gives STILL_ACTIVE, 259, which differs from
  // the code 1 that the callers expect, so a hang shows up as a wrong exit code.
  GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  // The driver's own writing handle is closed before the file is read back.
  CloseHandle(error);
  written = ReadWhole(errors);
  return code;
}

const std::string kLogSwitch = std::string("/LOG=") + Quoted(kLog);
// Two trailing backslashes, as a script may join a folder and "\": none is
// kept, and the log names each file under the folder's own name.
const std::string kDirSwitch = std::string("/DIR=") + Quoted(std::string(kCourse) + "\\\\");

using Case = std::function<void(const std::string& exe, const std::string& what)>;

// Each entry is a description and the function that checks it. The description is passed in as
// `what` and opens the messages of the checks; main also searches it for the text given on the
// command line. Since main can run the first N entries, the position matters too: a new case in
// the middle changes what a given N covers.
const std::vector<std::pair<std::string, Case>> kCases = {
    {"/VERYSILENT /BACKUP: updated as in the window, no window",
     [](const std::string& exe, const std::string& what) {
       const coursegen::CourseSummary course = Prepare(kCourse);
       const auto before = Contents(kCourse, course);
       // Asked for before the run, while the files still need the update; afterwards the same
       // question would meet converted files.
       const std::vector<std::string> expected = nbrtest::ExpectedLogLines(kCourse, nbrtest::ExpectedOutcome::Converted);
       const Seen seen = RunProgram(exe, "/VERYSILENT /BACKUP " + kDirSwitch + " " + kLogSwitch);
       ExpectCode(seen, 0, what);
       Check(!seen.window, what + ": no window ever visible");
       Check(expected.size() == course.needsUpdate.size(), what + ": the engine finds every file to update");
       // Compares the whole list, so the order of the lines counts as well as their text.
       Check(Progress(LogLines()) == expected, what + ": the log's lines are the window's");
       ExpectClosing(what, 0);
       ExpectUpdated(kCourse, course, before, true, what);
       // Afterwards the check finds nothing, and changes nothing.
       const TreeSnapshot snapshot = Take(kCourse);
       // Written in lower case with a dash, and without /DIR: the switches must be taken in this
       // form too, and the default folder must be found without help.
       const Seen check = RunProgram(exe, "-verysilent -check " + kLogSwitch);
       ExpectCode(check, 0, what + ", then /CHECK");
       Check(LogLines().size() == 1, what + ", then /CHECK: only the closing line");
       // The snapshot holds write times as well as bytes, so even a file rewritten with its own
       // contents would fail here.
       Check(Take(kCourse) == snapshot, what + ", then /CHECK: no byte or attribute changed");
     }},
    {"/SILENT: the window shows the log, no box",
     [](const std::string& exe, const std::string& what) {
       const coursegen::CourseSummary course = Prepare(kCourse);
       const auto before = Contents(kCourse, course);
       const std::vector<std::string> expected = nbrtest::ExpectedLogLines(kCourse, nbrtest::ExpectedOutcome::Converted);
       const Seen seen = RunProgram(exe, "/SILENT " + kLogSwitch);
       ExpectCode(seen, 0, what);
       // Needs at least one successful read of the memo; otherwise the prefix check below would
       // pass with nothing compared.
       Check(seen.window && !seen.memo.empty(), what + ": the window was shown");
       Check(!seen.box, what + ": no box");
       const std::vector<std::string> logged = Progress(LogLines());
       Check(logged == expected, what + ": the log's lines are the engine's");
       bool prefixes = true;
       for (const std::vector<std::wstring>& memo : seen.memo) {
         for (std::size_t i = 0; i < memo.size(); ++i) {
           // A memo read during the run may lag behind the finished log but must not differ from
           // it. With three logged lines, a memo of two must equal the first two, and a memo of
           // four fails on the index test, which also keeps logged[i] in range.
           prefixes = prefixes && i < logged.size() && ui::WideToUtf8(memo[i]) == logged[i];
         }
       }
       Check(prefixes, what + ": Memo1 shows the log's lines, each time it was read");
       ExpectUpdated(kCourse, course, before, false, what);
     }},
    {"/CHECK before the update: 20, nothing changed",
     [](const std::string& exe, const std::string& what) {
       Prepare(kCourse);
       const TreeSnapshot snapshot = Take(kCourse);
       const Seen seen = RunProgram(exe, "/VERYSILENT /CHECK " + kLogSwitch);
       ExpectCode(seen, 20, what);
       Check(Progress(LogLines()) == nbrtest::ExpectedLogLines(kCourse, nbrtest::ExpectedOutcome::Due), what + ": logs each file due");
       Check(Take(kCourse) == snapshot, what + ": no byte or attribute changed");
     }},
    {"a folder without a marker file: 2, nothing changed",
     [](const std::string& exe, const std::string& what) {
       Prepare(kCourse);
       // Removed before the snapshot, so the comparison at the end covers only what the program
       // itself did.
       DeleteFileA((std::string(kCourse) + "\\setting.htm").c_str());
       const TreeSnapshot snapshot = Take(kCourse);
       ExpectCode(RunProgram(exe, "/VERYSILENT " + kLogSwitch), 2, what);
       ExpectClosing(what, 2);
       Check(Take(kCourse) == snapshot, what + ": no byte or attribute changed");
     }},
    {"a bad switch: 1, no window, the reason on standard error",
     [](const std::string& exe, const std::string& what) {
       // No course is prepared, since the run has to end at its command line. This first run is
       // watched for windows; RunProgram does not capture standard error, so the same command is
       // run again below for the message.
       const Seen seen = RunProgram(exe, "/VERYSILENT /FOO");
       ExpectCode(seen, 1, what);
       Check(!seen.window, what + ": no window");
       std::string reason;
       const DWORD code = RunWithStandardError(exe, "/VERYSILENT /FOO", reason, what);
       Check(code == 1, what + ": exit code 1, not " + std::to_string(code));
       // Compared in full, line end included: the message, the switch as it was typed, and nothing
       // after it.
       Check(reason == Utf8(messages::kBadCommandLine + std::wstring(L"/FOO")) + "\r\n",
             what + ": the reason on standard error: " + reason);
     }},
    {"a log that cannot be written: 1, nothing changed",
     [](const std::string& exe, const std::string& what) {
       Prepare(kCourse);
       const TreeSnapshot snapshot = Take(kCourse);
       // A file stands where the log's folder would be created.
       WriteWhole(std::string(kLogFolder) + "\\a-file", "");
       std::string reason;
       const DWORD code = RunWithStandardError(exe, "/VERYSILENT /LOG=C:\\nbr-logs\\a-file\\run.log", reason, what);
       Check(code == 1, what + ": exit code 1, not " + std::to_string(code));
       // A find() result of 0 means that the text starts with the message; the system's reason may
       // stand anywhere after it.
       Check(reason.find(Utf8(messages::kLogNotWritable)) == 0 && reason.find(Utf8(messages::kErrorReason)) != std::string::npos,
             what + ": the reason on standard error: " + reason);
       Check(Take(kCourse) == snapshot, what + ": no byte or attribute changed");
     }},
    {"a course file held open without sharing: 4, ver.txt not written",
     [](const std::string& exe, const std::string& what) {
       const coursegen::CourseSummary course = Prepare(kCourse);
       const std::string held = std::string(kCourse) + "\\" + course.needsUpdate.back();
       // A share mode of 0 refuses every other open of the file while this handle lives, so it has
       // to stay open until the run has ended. The last file due is held, so other files come
       // before it in the course's list.
       HANDLE file = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
       Check(file != INVALID_HANDLE_VALUE, what + ": the driver holds " + held);
       const Seen seen = RunProgram(exe, "/VERYSILENT " + kLogSwitch);
       CloseHandle(file);
       ExpectCode(seen, 4, what);
       Check(!seen.window, what + ": no window, no box");
       // This separates code 4 from code 3: after a run that ends with 4 the old version text must
       // still stand, so the course does not pass for an updated one.
       Check(ReadWhole(std::string(kCourse) + "\\ver.txt") == "1.0.1\r\n", what + ": ver.txt untouched");
       ExpectClosing(what, 4);
     }},
    {"a ver.txt that cannot be replaced (read-only, held without delete sharing, a folder at its temporary's "
     "name): 4 before any change; /CHECK logs it as failed",
     [](const std::string& exe, const std::string& what) {
       Prepare(kCourse);
       const std::string version = std::string(kCourse) + "\\ver.txt";
       const std::string temporary = version + ".nbrtmp";
       // Declared outside the table because one function opens the handle and another closes it.
       HANDLE held = INVALID_HANDLE_VALUE;
       // Each refusal comes with the step that lifts it. The course is prepared once for all
       // three, which works only because a refused run must leave it unchanged and `allow` clears
       // the way for the next.
       const struct {
         const char* how;
         std::function<void()> refuse;
         std::function<void()> allow;
       } cases[] = {
           {"read-only", [&] { SetFileAttributesA(version.c_str(), FILE_ATTRIBUTE_READONLY); },
            [&] { SetFileAttributesA(version.c_str(), FILE_ATTRIBUTE_NORMAL); }},
           {"held without delete sharing",
            [&] {
              // Reading and writing are shared and deleting is not, so the file can still be
              // opened but not replaced or renamed over.
              held = CreateFileA(version.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
            },
            [&] { CloseHandle(held); }},
           {"a folder at its temporary's name", [&] { CreateDirectoryA(temporary.c_str(), nullptr); },
            [&] { RemoveDirectoryA(temporary.c_str()); }},
       };
       const std::string versionLine =
           Utf8(platform::AnsiToWide(version)) + nbrtest::model_log::kFailed;
       for (const auto& c : cases) {
         const std::string each = what + ": " + c.how;
         c.refuse();
         // Taken after the refusal is set up, so that the driver's own change is not counted as
         // the program's.
         const auto before = TreeBytes(kCourse);
         ExpectCode(RunProgram(exe, "/VERYSILENT /BACKUP " + kLogSwitch), 4, each);
         const std::vector<std::string> lines = LogLines();
         // A single line proves that no file was converted before the refusal was noticed: a
         // converted file would have left a progress line.
         Check(lines.size() == 1 && lines[0].find(Utf8(platform::AnsiToWide(version))) != std::string::npos &&
                   lines[0].find(Utf8(messages::kErrorReason)) != std::string::npos,
               each + ": only the closing line, naming ver.txt and the reason: " + (lines.empty() ? "" : lines[0]));
         Check(TreeBytes(kCourse) == before, each + ": nothing changed");
         // The check still answers 20, as files are due; the obstacle shows only as a failure
         // line, not in the code.
         ExpectCode(RunProgram(exe, "/VERYSILENT /CHECK " + kLogSwitch), 20, each + ", /CHECK");
         const std::vector<std::string> checked = LogLines();
         Check(!checked.empty() && checked[0] == versionLine, each + ", /CHECK: ver.txt logged as failed first");
         c.allow();
       }
       // Succeeds only if every refusal was lifted and the refused runs left the course fit to be
       // updated.
       ExpectCode(RunProgram(exe, "/VERYSILENT /BACKUP " + kLogSwitch), 0, what + ": then without the refusal");
     }},
    {"a taken backup name: a failure line, 3, ver.txt written",
     [](const std::string& exe, const std::string& what) {
       const coursegen::CourseSummary course = Prepare(kCourse);
       const std::string path = std::string(kCourse) + "\\" + course.needsUpdate.front();
       // The run below is started without /BACKUP, and the occupied name must still make this one
       // file fail while the others go on.
       WriteWhole(nbrtest::ModelBackupName(path), "taken");
       const Seen seen = RunProgram(exe, "/VERYSILENT " + kLogSwitch);
       ExpectCode(seen, 3, what);
       const std::string failedEnd = model_log::kFailed;
       bool failed = false;
       // Matches only the end of the line, from the last backslash on, so indentation and the
       // folder's spelling do not matter.
       for (const std::string& line : LogLines()) failed = failed || EndsWith(line, "\\" + course.needsUpdate.front() + failedEnd);
       Check(failed, what + ": the log has its failure line");
       Check(ReadWhole(std::string(kCourse) + "\\ver.txt") == "1.0.2", what + ": ver.txt reads 1.0.2");
     }},
    {"files in their final form (a pattern inside double-byte characters): check and update agree; a re-run "
     "with /BACKUP changes nothing and ends with 0",
     [](const std::string& exe, const std::string& what) {
       const coursegen::CourseSummary course = Prepare(kCourse);
       // 0x83 takes the "i" of the pattern as its second byte: the byte
       // search finds it, no row matches it. settled.js is its own
       // conversion; both.js also holds a pattern that the rows change.
       const std::string inside = "s = \"\x83indexOf(\"\\\\\");\r\n";
       const std::string settled = std::string(kCourse) + "\\lesson01\\settled.js";
       WriteWhole(settled, inside);
       WriteWhole(std::string(kCourse) + "\\lesson02\\both.js", "p.indexOf(\"\\\\\");\n" + inside);
       // One more than the sample's own files: both.js changes because of its first line,
       // settled.js does not count.
       const std::size_t changed = course.needsUpdate.size() + 1;
       const Seen check = RunProgram(exe, "/VERYSILENT /CHECK " + kLogSwitch);
       ExpectCode(check, 20, what + ": /CHECK");
       Check(Progress(LogLines()).size() == changed, what + ": /CHECK names each file that changes, no other");
       ExpectCode(RunProgram(exe, "/VERYSILENT /BACKUP " + kLogSwitch), 0, what + ": the update");
       const std::vector<std::string> updated = Progress(LogLines());
       Check(updated.size() == changed, what + ": the update names and numbers the same files");
       Check(std::none_of(updated.begin(), updated.end(),
                          [](const std::string& line) { return line.find("settled.js") != std::string::npos; }),
             what + ": no line for the file in its final form");
       // Both halves are needed: the bytes alone would not show a needless backup, and a missing
       // backup would not show a rewrite.
       Check(ReadWhole(settled) == inside && ReadWhole(nbrtest::ModelBackupName(settled)) == "<missing>",
             what + ": it is neither rewritten nor backed up");
       const auto after = TreeBytes(kCourse);
       // A second update with or without backups and a check must all find nothing left to do. The
       // comparison by name and bytes also catches a file that was added.
       for (const char* switches : {"/VERYSILENT /BACKUP ", "/VERYSILENT ", "/VERYSILENT /CHECK "}) {
         const std::string again = what + ", then " + switches;
         ExpectCode(RunProgram(exe, switches + kLogSwitch), 0, again);
         Check(LogLines().size() == 1, again + ": only the closing line");
         Check(TreeBytes(kCourse) == after, again + ": no file changed, none added");
       }
       }},
    {"names that Windows takes for one another or cannot use as listed: each a failure line, the run goes on, 3; "
     "/CHECK says the same",
     [](const std::string& exe, const std::string& what) {
       const coursegen::CourseSummary course = Prepare(kCourse);
       // Read before the odd names are made, so ExpectUpdated later covers the sample's own files
       // only.
       const auto before = Contents(kCourse, course);
       // As a Unix file server holds them, made on the Unix side: names
       // that differ only in case, a refused character, a final "." or " ".
       const std::string names = std::string(kCourse) + "\\names";
       // The bytes of a file that needs the update, so each file made from them is due by its
       // contents and can fail only because of its name.
       const std::string old = ReadWhole(std::string(kCourse) + "\\" + course.needsUpdate.front());
       CreateDirectoryA(names.c_str(), nullptr);
       WriteWhole(names + "\\Case.js", old);
       WriteWhole(names + "\\x.js", old);
       // X.JS is a folder beside the file x.js: the two differ only in case, yet y.js inside the
       // folder must still be converted.
       bool made = MakeFileByExactName(names, "case.js", old) && MakeFolderByExactName(names, "X.JS") &&
                   WriteWhole(names + "\\X.JS\\y.js", old) && MakeFileByExactName(names, "f?.js", old);
       for (const char* folder : {"u.dir.", "v dir "}) made = made && MakeFolderByExactName(names, folder);
       Check(made, what + ": the names made");
       // The number is the depth in the log, two spaces for each step: Case.js at depth 2 is
       // indented by four spaces, the folder u.dir. at depth 4 by eight.
       const std::vector<std::pair<int, std::string>> failed = {
           {2, "Case.js"}, {2, "case.js"}, {2, "x.js"}, {2, "f?.js"}, {4, "u.dir."}, {4, "v dir "}};
       const std::string failedText =
           std::string(nbrtest::model_log::kFailed);
       // The failure lines among `lines`, and how many lines there are.
       auto failures = [&](const std::vector<std::string>& lines) {
         std::vector<std::string> found;
         for (const std::string& line : lines) {
           if (EndsWith(line, failedText)) found.push_back(line);
         }
         return found;
       };
       std::vector<std::string> expected;
       for (const auto& [depth, name] : failed) {
         expected.push_back(std::string(2 * depth, ' ') + Utf8(platform::AnsiToWide(names + "\\" + name)) +
                            nbrtest::model_log::kFailed);
       }
       // Both sides are sorted, so the order in which the folder lists these names does not
       // matter.
       std::sort(expected.begin(), expected.end());

       const TreeSnapshot snapshot = Take(kCourse);
       ExpectCode(RunProgram(exe, "/VERYSILENT /CHECK " + kLogSwitch), 20, what + ": /CHECK");
       std::vector<std::string> checked = failures(Progress(LogLines()));
       std::sort(checked.begin(), checked.end());
       Check(checked == expected, what + ": /CHECK logs each name as failed");
       // Six failures, the sample's files due, and one more for X.JS\y.js.
       Check(Progress(LogLines()).size() == expected.size() + course.needsUpdate.size() + 1,
             what + ": /CHECK logs every other file due");
       Check(Take(kCourse) == snapshot, what + ": /CHECK changed nothing");

       ExpectCode(RunProgram(exe, "/VERYSILENT " + kLogSwitch), 3, what);
       const std::vector<std::string> lines = Progress(LogLines());
       std::vector<std::string> updated = failures(lines);
       std::sort(updated.begin(), updated.end());
       Check(updated == expected, what + ": the update logs the same failures");
       const std::size_t converted = course.needsUpdate.size() + 1;  // X.JS\y.js too
       Check(lines.size() == expected.size() + converted, what + ": every converted file has its line");
       ExpectClosing(what, 3);
       // Runs from the word for converted files through the count up to the word for failures, so
       // a wrong count of converted files breaks the match.
       const std::string counted = Utf8(messages::kConverted + std::to_wstring(converted) + messages::kFailed);
       Check(LogLines().back().find(counted) != std::string::npos, what + ": the closing line counts them");
       ExpectUpdated(kCourse, course, before, false, what);
       Check(!ReferenceNeedsUpdate(ReadWhole(names + "\\X.JS\\y.js")), what + ": X.JS\\y.js converted");
       for (const char* name : {"Case.js", "case.js", "x.js"}) {
         Check(ReadWhole(names + "\\" + name) == old, what + ": " + name + " holds its original under its own name");
       }
       // A name that fails must fail before anything is written: no backup and no temporary file
       // may stand next to it.
       Check(!Exists(names + "\\Case_v1_0_0.js") && !Exists(names + "\\x.js.nbrtmp"), what + ": nothing beside them");
       // Ordinary Win32 paths lose a final dot or space, so they cannot name these folders. They
       // are removed by exact name here, before the next Prepare clears the course.
       RemoveTreeByExactNames(names);
     }},
    {"a second copy: 1618",
     [](const std::string& exe, const std::string& what) {
       coursegen::CourseOptions big;
       big.lessons = 40;
       big.pagesPerLesson = 10;
       Prepare(kCourse, big);
       Process first(exe, "/VERYSILENT");
       // The first copy holds its mutex from its start to its end; held
       // still meanwhile, it cannot end before the second copy has asked.
       HANDLE mutex = nullptr;
       for (int i = 0; i < kWaitSeconds * 1000 && mutex == nullptr; ++i) {
         mutex = OpenMutexW(SYNCHRONIZE, FALSE, vcl::kSingleInstanceMutexName);
         // The wait of 1 ms paces the loop; a first copy that ends early leaves `mutex` null, and
         // the check below reports it.
         if (mutex == nullptr && first.Ended(1)) break;
       }
       Check(mutex != nullptr, what + ": the first copy holds the mutex while it runs");
       if (mutex != nullptr) CloseHandle(mutex);
       // From here until it is resumed the first copy stands still with its mutex held, so both
       // later copies are sure to meet it.
       SuspendThread(first.thread());
       // Stands in the log to show whether the second copy touches it. RunProgram would delete it,
       // hence the direct Process and Finish below.
       WriteWhole(kLog, "another run's log");
       Process second(exe, "/VERYSILENT /CHECK " + kLogSwitch);
       // 1618 is the code Windows Installer also uses for another installation in progress, so
       // deployment tools know it.
       ExpectCode(Finish(second), 1618, what);
       Check(ReadWhole(kLog) == "another run's log", what + ": the second copy leaves the log alone");
       // Started without switches, where the running copy has no window:
       // a box says that it runs.
       Process plain(exe);
       ExpectBox(messages::kApplicationTitle, messages::kAnotherCopyText, kWaitSeconds);
       nbrtest::ExpectEnd(plain, 0, kWaitSeconds);
       // Only now, with both other copies ended, may the first go on; its own code 0 shows that
       // they did not disturb it.
       ResumeThread(first.thread());
       ExpectCode(Finish(first), 0, what + ": the first copy");
     }},
    {"no /DIR, the course only in the folder for 32-bit programs: found, 0",
     [](const std::string& exe, const std::string& what) {
       char x86[MAX_PATH] = {};
       // The variable is not set on 32-bit Windows. The case then returns without a failed check,
       // and main still prints it as ok.
       if (GetEnvironmentVariableA("ProgramFiles(x86)", x86, MAX_PATH) == 0) {
         std::printf("%s: left out, this Windows is 32-bit\n", what.c_str());
         return;
       }
       const std::string folder = std::string(x86) + "\\NBR";
       // Prepare also clears the default folder, so this is the only one of the two that holds a
       // course.
       const coursegen::CourseSummary course = Prepare(folder);
       const auto before = Contents(folder, course);
       const std::vector<std::string> expected = nbrtest::ExpectedLogLines(folder, nbrtest::ExpectedOutcome::Converted);
       const Seen seen = RunProgram(exe, "/VERYSILENT " + kLogSwitch);
       ExpectCode(seen, 0, what);
       Check(Progress(LogLines()) == expected, what + ": the log names the files there");
       ExpectUpdated(folder, course, before, false, what);
       // Later cases clear only the default folder through Prepare, so the second course has to be
       // removed here.
       nbrtest::RemoveTree(folder);
     }},
    {"the log read while the run writes it, and killed midway: the lines so far",
     [](const std::string& exe, const std::string& what) {
       PrepareBig(kCourse);
       // Done by hand because RunProgram is not used: an old log would give RunUntilLogged its two
       // lines before the run had written any.
       DeleteFileA(kLog);
       Process run(exe, "/VERYSILENT " + kLogSwitch);
       Check(WaitForMutex(run), what + ": the run starts");
       const std::vector<std::string> seen = RunUntilLogged(run, 2);
       Check(seen.size() >= 2, what + ": another program reads whole lines while the run writes");
       run.Kill(99);
       const std::vector<std::string> left = WholeLines(ReadShared(Wide(kLog)));
       // The size test comes first and keeps std::equal from reading past the end of `left`. The
       // log may be longer than what was seen, but must begin with it.
       Check(left.size() >= seen.size() && std::equal(seen.begin(), seen.end(), left.begin()),
             what + ": the killed run's log keeps the lines written");
     }},
    {"/LOG in a missing folder whose name no ANSI code page spells: created, 0",
     [](const std::string& exe, const std::string& what) {
       Prepare(kCourse);
       const std::wstring log = Wide(kLogFolder) + L"\\\uD55C\uAE00\\deep\\run.log";
       // Uses the wide command line, since the folder's name would be lost in a narrow one on most
       // code pages.
       Process run(exe, L"/VERYSILENT /LOG=\"" + log + L"\"");
       const Seen seen = Finish(run);
       ExpectCode(seen, 0, what);
       // LogLines reads the fixed log path only, so this log is opened by its wide name.
       const std::vector<std::string> lines = WholeLines(ReadShared(log));
       Check(!lines.empty() && lines.back().find(ModelExitCodeText(0)) !=
                                   std::string::npos,
             what + ": the log ends with its closing line");
     }},
    {"/DIR refused: one that does not exist, one the code page cannot spell: 2, the log says why",
     [](const std::string& exe, const std::string& what) {
       Prepare(kCourse);
       const TreeSnapshot snapshot = Take(kCourse);
       const struct {
         std::wstring folder;
         const wchar_t* says;
       } cases[] = {{L"C:\\no-such-course", messages::kResultNoFolder},
                    {L"C:\\\uD55C\uAE00", messages::kResultFolderUnspelled}};
       for (const auto& c : cases) {
         // Each turn starts without a log, so the single line checked below cannot be the one from
         // the turn before.
         DeleteFileA(kLog);
         Process run(exe, L"/VERYSILENT /DIR=\"" + c.folder + L"\" /LOG=\"" + Wide(kLog) + L"\"");
         ExpectCode(Finish(run), 2, what);
         const std::vector<std::string> lines = LogLines();
         // The folder is looked for in UTF-8, so the log must name it correctly even where the
         // code page cannot.
         Check(lines.size() == 1 && lines[0].find(Utf8(c.says)) != std::string::npos &&
                   lines[0].find(Utf8(c.folder)) != std::string::npos,
               what + ": " + Utf8(c.says) + ": " + (lines.empty() ? "" : lines[0]));
       }
       Check(Take(kCourse) == snapshot, what + ": no byte or attribute changed");
     }},
    {"a bad switch with /LOG: 1, the message and the closing line",
     [](const std::string& exe, const std::string& what) {
       // The bad switch stands before /LOG, and the log must be written all the same.
       ExpectCode(RunProgram(exe, "/VERYSILENT /FOO " + kLogSwitch), 1, what);
       const std::vector<std::string> lines = LogLines();
       Check(lines.size() == 2 && lines[0] == Utf8(messages::kBadCommandLine + std::wstring(L"/FOO")),
             what + ": the log names the bad switch");
       ExpectClosing(what, 1);
     }},
    {"/UNDO after /BACKUP: byte for byte as before; an edited file survives; a second undo finds nothing",
     [](const std::string& exe, const std::string& what) {
       const coursegen::CourseSummary course = Prepare(kCourse);
       // Covers the whole folder by name and bytes, so a backup left behind or a file not restored
       // both make the later comparison fail.
       const auto before = TreeBytes(kCourse);
       ExpectCode(RunProgram(exe, "/VERYSILENT /BACKUP " + kLogSwitch), 0, what + ": the update");
       ExpectCode(RunProgram(exe, "/VERYSILENT /UNDO " + kLogSwitch), 0, what);
       Check(Progress(LogLines()).size() == course.needsUpdate.size(), what + ": one line for each file taken back");
       ExpectClosing(what, 0);
       Check(TreeBytes(kCourse) == before, what + ": every file as before, ver.txt too, no backup left");
       // Nothing to undo on a restored course counts as success, 0; the next case expects 5 on a
       // course that is updated but has no backups.
       ExpectCode(RunProgram(exe, "/VERYSILENT /UNDO " + kLogSwitch), 0, what + ", again");
       Check(LogLines().size() == 1, what + ", again: only the closing line");

       ExpectCode(RunProgram(exe, "/VERYSILENT /BACKUP"), 0, what + ": the update once more");
       const std::string edited = std::string(kCourse) + "\\" + course.needsUpdate.front();
       WriteWhole(edited, "the teacher's edit");
       // One file that cannot be taken back gives 3, as a failed file does in an update; the
       // others are still restored.
       ExpectCode(RunProgram(exe, "/VERYSILENT /UNDO " + kLogSwitch), 3, what + ": with the edited file");
       const std::string failedLine = model_log::kFailed;
       bool failed = false;
       for (const std::string& line : LogLines()) failed = failed || line == Utf8(platform::AnsiToWide(edited)) + failedLine;
       Check(failed, what + ": the edited file's failure line");
       Check(ReadWhole(edited) == "the teacher's edit", what + ": the edit survives");
       // The backup must stay, because it is the only copy of the original once the edit is kept.
       Check(ReadWhole(nbrtest::ModelBackupName(edited)) == before.at(course.needsUpdate.front()), what + ": with its backup");
       // `before` still holds here, as the first undo was checked to have brought the course back
       // to exactly that state.
       Check(ReadWhole(std::string(kCourse) + "\\ver.txt") == before.at("ver.txt"), what + ": ver.txt put back");
     }},
    {"/UNDO after an update without /BACKUP: 5, nothing changed",
     [](const std::string& exe, const std::string& what) {
       Prepare(kCourse);
       ExpectCode(RunProgram(exe, "/VERYSILENT"), 0, what + ": the update");
       // Taken after the update, because a refused undo has to keep the updated state, not the
       // original one.
       const auto updated = TreeBytes(kCourse);
       ExpectCode(RunProgram(exe, "/VERYSILENT /UNDO " + kLogSwitch), 5, what);
       Check(LogLines().size() == 1, what + ": only the closing line");
       ExpectClosing(what, 5);
       Check(TreeBytes(kCourse) == updated, what + ": every file as the update left it, ver.txt at 1.0.2");
     }},
    {"/UNDO killed midway and started again: the same result",
     [](const std::string& exe, const std::string& what) {
       PrepareBig(kCourse);
       const auto before = TreeBytes(kCourse);
       ExpectCode(RunProgram(exe, "/VERYSILENT /BACKUP"), 0, what + ": the update");
       DeleteFileA(kLog);
       Process run(exe, "/VERYSILENT /UNDO " + kLogSwitch);
       Check(WaitForMutex(run), what + ": the undo starts");
       // The lines returned are not needed; the call serves to stop the undo after about three
       // files.
       RunUntilLogged(run, 3);
       // Asked before the kill: an undo that had already finished by itself would prove nothing
       // about starting again.
       Check(!run.Ended(0), what + ": killed midway");
       run.Kill(99);
       ExpectCode(RunProgram(exe, "/VERYSILENT /UNDO " + kLogSwitch), 0, what + ": started again");
       // The second undo has to finish what the first one left and accept what it had already
       // restored.
       Check(TreeBytes(kCourse) == before, what + ": every file as before, ver.txt too, no backup left");
     }},
};

}  // namespace

// unattended_driver EXE [CASES | TEXT]: runs the first CASES cases (all
// unless given), or those whose description holds TEXT, on EXE.
int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: unattended_driver EXE [CASES]\n");
    return 2;
  }
  char* end = nullptr;
  const std::size_t first = argc == 3 ? std::strtoul(argv[2], &end, 10) : kCases.size();
  // strtoul leaves `end` at the first character it could not read. "12" is read to its end and is
  // a count; "/UNDO" or "4 before" leaves characters over and is a text. With no second argument
  // `end` stays null, which is why argc is tested first.
  const bool byText = argc == 3 && *end != '\0';
  const std::size_t cases = byText ? kCases.size() : first;
  // The result is not looked at, since the call also fails when the folder is there from an
  // earlier run.
  CreateDirectoryA(kLogFolder, nullptr);
  // The second bound lets a count larger than the table simply run all of it.
  for (std::size_t c = 0; c < cases && c < kCases.size(); ++c) {
    const auto& [what, run] = kCases[c];
    if (byText && what.find(argv[2]) == std::string::npos) continue;
    // The count of failures runs on over the whole program, so a case passed if it is the same
    // before and after.
    const int before = Failures();
    run(argv[1], what);
    std::printf("%s: %s\n", Failures() == before ? "ok" : "FAILED", what.c_str());
  }
  return ExitCode();
}
