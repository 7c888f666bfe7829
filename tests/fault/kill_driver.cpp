// The real program killed midway: works NBRUpdate.exe in its window, ends it
// with TerminateProcess at a spread of moments during an update run, then
// starts it again and runs the update to its end, as a user would.
//   kill_driver EXE KILLS
// After each kill: every course file holds its original or its converted
// bytes under its own name (or, between the two renames, none: its original
// under the backup name and its converted bytes in the temporary); ver.txt
// reads "1.0.1" as before or "1.0.2". After the run that follows: the tree
// of an uninterrupted run, bar backups that the kill left behind.
// Exits 0 when every check passed; prints each failure.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include "install/install_folder.h"
#include "platform/win32/windows_api.h"
#include "tests/support/course_model.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_driver.h"
#include "tools/coursegen/sample_course.h"
#include "ui/unit1_layout.h"
#include "ui/messages.h"

namespace {

using namespace nbrtest;
namespace layout = ui::layout;

const std::string kCourse = install::kDefaultInstallFolder;
// Waits that mean "hung" when they run out, on a machine however busy.
const int kStartSeconds = 180;
const int kRunSeconds = 600;

// One start of the program, its window at hand.
class Updater {
 public:
  explicit Updater(const std::string& exe) : process_(exe) {
    WaitForInputIdle(process_.handle(), kStartSeconds * 1000);
    main_ = WaitFor(FindForm, "window TForm1", kStartSeconds);
  }
  ~Updater() {
    if (!process_.Ended(10000)) process_.Kill(1);
  }

  // Picks default.htm at the default place (the dialog offers it), answers
  // the box that a course at 1.0.2 gives, ticks the backup box as asked.
  void Choose(bool keepBackup) {
    Press(Control(main_, layout::kButton1));
    PressOk(WaitOpenDialog(kStartSeconds));
    // A course at 1.0.2 gives a box first; the button is enabled after it.
    HWND update = Control(main_, layout::kUpdate);
    Check(WaitUntil(
              [&] {
                if (HWND updated = FindBox(ui::messages::kUpdatedCaption)) PressOk(updated);
                return IsWindowEnabled(update) != FALSE;
              },
              kStartSeconds),
          "the update button is enabled after the file choice");
    HWND backup = Control(main_, layout::kBackup);
    if ((SendMessageW(backup, BM_GETCHECK, 0, 0) == BST_CHECKED) != keepBackup) {
      SendMessageW(backup, BM_CLICK, 0, 0);
    }
  }

  // Presses the update button; returns the tick count of the press.
  DWORD StartUpdate() {
    Press(Control(main_, layout::kUpdate));
    return GetTickCount();
  }

  // Waits for the closing box, answers it and quits; returns its tick count.
  DWORD FinishUpdate() {
    HWND ended = WaitFor([] { return FindBox(ui::messages::kEndedCaption); }, "closing box", kRunSeconds);
    const DWORD at = GetTickCount();
    PressOk(ended);
    HWND quit = Control(main_, layout::kQuitBtn);
    WaitUntil([&] { return IsWindowEnabled(quit) != FALSE; }, 10);
    Press(quit);
    return at;
  }

  // Returns how many lines the progress log shows now (0 when it cannot
  // be read).
  std::size_t LoggedLines() const {
    const std::optional<std::wstring> text = TextWithin(Memo(main_), 1000);
    return text ? SplitLines(*text).size() : 0;
  }

  void Kill() { process_.Kill(9); }

 private:
  Process process_;
  HWND main_ = nullptr;
};

Snapshot Prepare() {
  nbrtest::RemoveTree(kCourse);
  coursegen::CourseOptions options;
  options.lessons = 4;
  options.pagesPerLesson = 3;
  options.fillerLines = 12000;  // about 400 KiB a file: the run lasts a while
  coursegen::WriteSampleCourse(kCourse, options);
  return TakeSnapshot(kCourse);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kill_driver EXE KILLS\n");
    return 2;
  }
  const std::string exe = argv[1];
  const int kills = std::atoi(argv[2]);

  // An uninterrupted run with backups: its tree, and how long it takes.
  const Snapshot original = Prepare();
  DWORD whole = 0;
  {
    Updater updater(exe);
    updater.Choose(true);
    const DWORD pressed = updater.StartUpdate();
    whole = updater.FinishUpdate() - pressed;
  }
  const Snapshot withBackups = TakeSnapshot(kCourse);
  Snapshot withoutBackups;
  for (const auto& [name, bytes] : withBackups) {
    if (original.count(name)) withoutBackups[name] = bytes;
  }
  std::printf("kill test: an uninterrupted run takes %lu ms\n", static_cast<unsigned long>(whole));

  std::size_t due = 0;
  for (const auto& [name, bytes] : original) due += bytes != withBackups.at(name) ? 1 : 0;
  if (due < 3) Fail("the course has too few files to convert");
  const DWORD perFile = whole / static_cast<DWORD>(due);

  // Each kill waits for the log to reach a share of the files (spread over
  // the run), then for a random part of one file's time: so the kills fall
  // midway through the run and within files, however fast the machine is
  // at that moment.
  std::mt19937 random(20261216);
  int midway = 0;
  for (int trial = 0; trial < kills; ++trial) {
    const bool keepBackup = trial % 2 == 0;
    const double share = (trial + std::uniform_real_distribution<double>(0.1, 0.9)(random)) / kills;
    const std::size_t lines = std::clamp<std::size_t>(static_cast<std::size_t>(share * due), 1, due - 2);
    const DWORD within = std::uniform_int_distribution<DWORD>(0, perFile)(random);
    const std::string when = " (kill " + std::to_string(trial) + " after " + std::to_string(lines) + " lines and " +
                             std::to_string(within) + " ms)";
    Prepare();
    {
      Updater updater(exe);
      updater.Choose(keepBackup);
      const DWORD pressed = updater.StartUpdate();
      while (updater.LoggedLines() < lines && GetTickCount() - pressed < kRunSeconds * 1000u) Sleep(2);
      Sleep(within);
      updater.Kill();
    }
    const Snapshot killed = TakeSnapshot(kCourse);
    std::size_t converted = 0;
    for (const auto& [name, bytes] : original) {
      const std::string& done = withBackups.at(name);
      const auto own = killed.find(name);
      if (own != killed.end()) {
        Check(own->second == bytes || own->second == done, name + " holds its original or converted bytes" + when);
        converted += bytes != done && own->second == done ? 1 : 0;
      } else {
        const auto backup = killed.find(ModelBackupName(name));
        const auto temporary = killed.find(ModelTemporaryName(name));
        Check(backup != killed.end() && backup->second == bytes, name + " is missing, its backup not the original" + when);
        Check(temporary != killed.end() && temporary->second == done, name + " is missing, no whole temporary" + when);
      }
    }
    const std::string marker = killed.count("ver.txt") ? killed.at("ver.txt") : "<missing>";
    std::string shown;  // the marker with its line break visible
    for (char c : marker) shown += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    Check(marker == original.at("ver.txt") || marker == "1.0.2", "ver.txt reads \"" + marker + "\"" + when);
    midway += converted > 0 && converted < due ? 1 : 0;

    {
      Updater updater(exe);
      updater.Choose(keepBackup);
      updater.StartUpdate();
      updater.FinishUpdate();
    }
    Snapshot after = TakeSnapshot(kCourse);
    const Snapshot& expected = keepBackup ? withBackups : withoutBackups;
    int left = 0;
    for (const auto& [name, bytes] : original) {
      const std::string backup = ModelBackupName(name);
      if (!expected.count(backup) && after.count(backup)) {
        Check(after.at(backup) == bytes, backup + " left behind holds the original" + when);
        after.erase(backup);
        ++left;
      }
    }
    Check(after == expected, "the run after the kill ends with the tree of an uninterrupted run" + when);
    std::printf("kill %d after %zu lines and %lu ms: %zu of %zu files converted, ver.txt \"%s\", "
                "%d backups left behind\n",
                trial, lines, static_cast<unsigned long>(within), converted, due, shown.c_str(), left);
  }
  std::printf("kill test: %d of %d kills fell midway through the run; %d failures\n", midway, kills, Failures());
  Check(kills < 4 || midway >= 2, "at least two kills fell midway through the run");
  return ExitCode();
}
