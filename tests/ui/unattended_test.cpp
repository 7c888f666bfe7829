// The command line's parsing and the run without the window: the exit
// codes from their causes, and the log file's lines, on a sample course.
#include "ui/unattended_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/text.h"
#include "tests/support/course_model.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/expected_log.h"
#include "tools/coursegen/sample_course.h"
#include "ui/command_line.h"
#include "ui/messages.h"

namespace {

using nbrtest::ReadBytes;
using nbrtest::WriteBytes;
using ui::Display;
namespace model_exit = nbrtest::model_exit;

TEST(CommandLine, SplitsAsQuotesSayAndKeepsBackslashes) {
  struct Case {
    const wchar_t* line;
    std::vector<std::wstring> arguments;
  };
  const Case cases[] = {
      {L"NBRUpdate.exe", {}},
      {L"\"C:\\My Tools\\NBRUpdate.exe\"  ", {}},
      {L"\"C:\\My Tools\\NBRUpdate.exe\" /VERYSILENT\t-backup", {L"/VERYSILENT", L"-backup"}},
      {L"x /DIR=\"C:\\Program Files\\NBR\\\" /LOG=\"C:\\a b.log\"",
       {L"/DIR=C:\\Program Files\\NBR\\", L"/LOG=C:\\a b.log"}},
      {L"x \"/DIR=C:\\a b\" /LOG=\"\"", {L"/DIR=C:\\a b", L"/LOG="}},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::SplitArguments(c.line), c.arguments) << c.line;
}

TEST(CommandLine, ReadsEachSwitchInAnyCaseAndNamesTheFirstBadArgument) {
  ui::CommandLine line =
      ui::ParseArguments({L"/verysilent", L"-Silent", L"/Backup", L"/check", L"/dir=C:\\NBR\\", L"/LOG=a.log"});
  EXPECT_EQ(line.display, Display::VerySilent);
  EXPECT_TRUE(line.backup && line.check && !line.help);
  EXPECT_EQ(line.folder, std::optional<std::wstring>(L"C:\\NBR"));
  EXPECT_EQ(line.log, std::optional<std::wstring>(L"a.log"));
  EXPECT_TRUE(line.error.empty());
  // A folder keeps none of its trailing separators, however many.
  for (const wchar_t* dir : {L"/DIR=C:\\", L"/DIR=C:\\\\", L"/DIR=C:/", L"/DIR=C:\\/\\"}) {
    EXPECT_EQ(ui::ParseArguments({dir}).folder, std::optional<std::wstring>(L"C:")) << dir;
  }
  EXPECT_EQ(ui::ParseArguments({L"/DIR=C:\\Program Files\\NBR\\\\"}).folder,
            std::optional<std::wstring>(L"C:\\Program Files\\NBR"));
  EXPECT_EQ(ui::ParseArguments({L"/SILENT"}).display, Display::Silent);
  EXPECT_TRUE(ui::ParseArguments({L"/?"}).help);
  EXPECT_TRUE(ui::ParseArguments({L"-HELP"}).help);

  struct Bad {
    std::vector<std::wstring> arguments;
    const wchar_t* error;
  };
  const Bad bad[] = {
      {{L"/SILENT", L"/FOO", L"/BAR"}, L"/FOO"}, {{L"/DIR"}, L"/DIR"},   {{L"/DIR="}, L"/DIR="},
      {{L"/DIR=\\"}, L"/DIR=\\"},               {{L"/DIR=\\\\/"}, L"/DIR=\\\\/"},
      {{L"/LOG="}, L"/LOG="},                   {{L"/BACKUP=1"}, L"/BACKUP=1"},
      {{L"C:\\NBR"}, L"C:\\NBR"},               {{L"/"}, L"/"},         {{L""}, L""},
  };
  for (const Bad& c : bad) {
    line = ui::ParseArguments(c.arguments);
    EXPECT_EQ(line.error, c.error);
    EXPECT_EQ(line.error.empty(), std::wstring(c.error).empty());
  }
  // The switches beside a bad one are read all the same: /VERYSILENT keeps
  // its promise of no box.
  EXPECT_EQ(ui::ParseArguments({L"/FOO", L"/VERYSILENT"}).display, Display::VerySilent);
}

TEST(RunLogText, Utf8OfJapaneseAndOfCharactersBeyondTheBasicPlane) {
  EXPECT_EQ(ui::WideToUtf8(L"a\u30CC\u00E9"), "a\xE3\x83\x8C\xC3\xA9");
  EXPECT_EQ(ui::WideToUtf8(L"\U0001F600"), "\xF0\x9F\x98\x80");
}

class UnattendedTest : public nbrtest::TempFolderTest {
 protected:
  void SetUp() override {
    folder = dir / "NBR";
    course = coursegen::WriteSampleCourse(folder);
  }
  int Undo() {
    ui::UnattendedRun run;
    run.undo = true;
    return Run(false, false, run);
  }
  // Runs `run` (on `folder` where it names none) with a log; returns the
  // exit code, the log's lines in `lines`.
  int Run(bool check, bool keepBackup = false, ui::UnattendedRun run = {}) {
    int code = -1;
    {
      ui::RunLog log;
      EXPECT_TRUE(log.Open(platform::AnsiToWide(dir / "run.log")).ok());
      if (run.folder.empty()) run.folder = folder;
      run.keepBackup = keepBackup;
      run.check = check;
      run.log = &log;
      code = ui::RunUnattended(run);
    }
    const std::string bytes = ReadBytes(dir / "run.log");
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    lines.clear();
    for (std::size_t at = 3; at < bytes.size();) {
      const std::size_t end = bytes.find("\r\n", at);
      EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
      if (end == std::string::npos) break;
      lines.push_back(bytes.substr(at, end - at));
      at = end + 2;
    }
    return code;
  }
  std::vector<std::string> Progress() const { return {lines.begin(), lines.end() - 1}; }
  // The closing line that a reader of the log reads, written out here:
  // the outcome, then the folder, the files counted as `counted`, the
  // failures and the exit code in parentheses.
  std::string Closing(const std::string& outcome, const std::string& counted, std::size_t count, int failed,
                      int code) const {
    return "結果：" + outcome + "（フォルダ：" + platform::WideToUtf8(platform::AnsiToWide(folder)) + counted +
           std::to_string(count) + " 件、失敗 " + std::to_string(failed) + " 件、" + nbrtest::ModelExitCodeText(code);
  }

  std::string folder;
  coursegen::CourseSummary course;
  std::vector<std::string> lines;
};

TEST_F(UnattendedTest, CheckThenUpdateThenCheckAgain) {
  const std::vector<std::string> due = nbrtest::ExpectedLogLines(folder, nbrtest::ExpectedOutcome::Due);
  const std::vector<std::string> converted = nbrtest::ExpectedLogLines(folder, nbrtest::ExpectedOutcome::Converted);
  ASSERT_EQ(due.size(), course.needsUpdate.size());
  const std::string before = ReadBytes(folder + "\\default.htm");

  EXPECT_EQ(Run(true), model_exit::kUpdateNeeded);
  EXPECT_EQ(Progress(), due);
  EXPECT_EQ(lines.back(), Closing("アップデートが必要です。", "、アップデートが必要なファイル ", due.size(), 0, 20));
  EXPECT_EQ(ReadBytes(folder + "\\default.htm"), before);
  EXPECT_EQ(ReadBytes(folder + "\\ver.txt"), "1.0.1\r\n");

  EXPECT_EQ(Run(false, true), model_exit::kDone);
  EXPECT_EQ(Progress(), converted);
  EXPECT_EQ(lines.back(), Closing("アップデートが終了しました。", "、変換 ", due.size(), 0, 0));
  EXPECT_EQ(ReadBytes(folder + "\\ver.txt"), "1.0.2");
  EXPECT_EQ(ReadBytes(folder + "\\default_v1_0_0.htm"), before);

  EXPECT_EQ(Run(true), model_exit::kDone);
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(Run(false), model_exit::kDone);  // once more: nothing to convert
  EXPECT_EQ(lines.back(), Closing("すでにアップデートされていました。", "、変換 ", 0, 0, 0));
  EXPECT_NE(lines.back().find("すでにアップデートされていました。"), std::string::npos);
}

TEST_F(UnattendedTest, ExitCodesFromTheirCauses) {
  // A marker file missing: nothing is changed, even by an update.
  platform::RemoveFile(folder + "\\nbr.css");
  const std::string before = ReadBytes(folder + "\\default.htm");
  EXPECT_EQ(Run(false), model_exit::kNotInstallFolder);
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(ReadBytes(folder + "\\default.htm"), before);
  EXPECT_EQ(ReadBytes(folder + "\\ver.txt"), "1.0.1\r\n");
  WriteBytes(folder + "\\nbr.css", "");

  // No such folder, and one whose name the code page cannot spell: 2, the
  // closing line saying why.
  struct Refused {
    std::string folder;
    std::wstring shown;
    bool spelled;
    const char* says;
  };
  const Refused refused[] = {
      {folder + "-missing", L"", true, "フォルダがありません。"},
      {"?", L"C:\\\uD55C", false, "表せない文字"},
  };
  for (const Refused& c : refused) {
    ui::UnattendedRun run;
    run.folder = c.folder;
    run.shownFolder = c.shown;
    run.folderSpelled = c.spelled;
    EXPECT_EQ(Run(false, false, run), model_exit::kNotInstallFolder) << c.says;
    ASSERT_EQ(lines.size(), 1u) << c.says;
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
  }
  EXPECT_NE(lines[0].find(ui::WideToUtf8(L"C:\\\uD55C")), std::string::npos) << lines[0];
  EXPECT_EQ(ReadBytes(folder + "\\default.htm"), before);

  // A ver.txt that the update could not replace at its end (read-only; a
  // folder in its temporary's place): the update ends with the I/O error
  // before its first change, the closing line naming ver.txt and the
  // reason; the check logs ver.txt as failed, before the files due.
  const std::string version = folder + "\\ver.txt";
  const std::string versionTemporary = nbrtest::ModelTemporaryName(version);
  const std::string versionFailed = ui::WideToUtf8(platform::AnsiToWide(version)) + nbrtest::model_log::kFailed;
  const struct {
    const char* what;
    std::function<void()> refuse;
    std::function<void()> allow;
  } refusals[] = {
      {"read-only", [&] { ASSERT_TRUE(platform::SetAttributes(version, platform::kAttrReadOnly).ok()); },
       [&] { ASSERT_TRUE(platform::SetAttributes(version, 0).ok()); }},
      {"a folder at its temporary's name", [&] { ASSERT_TRUE(platform::CreateFolder(versionTemporary).ok()); },
       [&] { ASSERT_TRUE(platform::RemoveFolder(versionTemporary).ok()); }},
  };
  for (const auto& c : refusals) {
    c.refuse();
    const nbrtest::Snapshot untouched = nbrtest::TakeSnapshot(folder);
    EXPECT_EQ(Run(false, true), model_exit::kIoError) << c.what;
    ASSERT_EQ(lines.size(), 1u) << c.what << ": no file converted";
    EXPECT_NE(lines.back().find("ver.txt は書き換えていません。"), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find(ui::WideToUtf8(platform::AnsiToWide(version))), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find("エラー コード："), std::string::npos) << lines.back();
    EXPECT_EQ(nbrtest::TakeSnapshot(folder), untouched) << c.what << ": nothing changed";
    EXPECT_EQ(Run(true), model_exit::kUpdateNeeded) << c.what;
    ASSERT_EQ(lines.size(), course.needsUpdate.size() + 2) << c.what;
    EXPECT_EQ(lines[0], versionFailed) << c.what;
    EXPECT_EQ(nbrtest::TakeSnapshot(folder), untouched) << c.what << ": the check changes nothing";
    c.allow();
  }
  // A leftover temporary that the update removes first refuses nothing.
  WriteBytes(versionTemporary, "left by a crash");
  ASSERT_TRUE(platform::SetAttributes(versionTemporary, platform::kAttrReadOnly).ok());
  EXPECT_EQ(Run(true), model_exit::kUpdateNeeded);
  EXPECT_EQ(lines.size(), course.needsUpdate.size() + 1);
  EXPECT_EQ(ReadBytes(version), "1.0.1\r\n");

  // A taken backup name: a failure line, ver.txt written.
  ASSERT_EQ(Run(false), model_exit::kDone);
  WriteBytes(folder + "\\ver.txt", "1.0.0");
  const std::string& first = course.needsUpdate.front();
  const std::string path = folder + "\\" + first;
  WriteBytes(nbrtest::ModelBackupName(path), "taken");
  WriteBytes(path, "x.indexOf(\"\\\\\");\n");
  const std::string failedText = nbrtest::model_log::kFailed;
  EXPECT_EQ(Run(false), model_exit::kFailedFiles);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(failedText), std::string::npos) << lines[0];
  EXPECT_EQ(ReadBytes(folder + "\\ver.txt"), "1.0.2");
  // The check fails it as the update does, and finds nothing due.
  EXPECT_EQ(Run(true), model_exit::kDone);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(failedText), std::string::npos) << lines[0];
}

// The log: its missing folders are created; one that cannot be created
// (a file stands in its place) fails the open; each line is in the file as
// it is written. (Reading it beside the run, as another program does, is
// the unattended driver's case.)
TEST_F(UnattendedTest, LogFolderCreatedAndLogReadableWhileItGrows) {
  {
    ui::RunLog log;
    ASSERT_TRUE(log.Open(platform::AnsiToWide(dir / "logs\\room 1\\run.log")).ok());
    log.WriteLine(L"\u30CCline");
  }
  EXPECT_EQ(ReadBytes(dir / "logs\\room 1\\run.log"), "\xEF\xBB\xBF\xE3\x83\x8Cline\r\n");

  WriteBytes(dir / "file", "");
  ui::RunLog blocked;
  EXPECT_FALSE(blocked.Open(platform::AnsiToWide(dir / "file\\run.log")).ok());
}

// The check answers what an update would change: a file whose backup name
// is taken and one whose pattern's bytes lie inside double-byte characters
// (which the conversion keeps as they are, on code page 932) do not make it
// answer 20 for ever after an update; the first is logged as failed.
TEST_F(UnattendedTest, CheckAfterTheUpdateAnswersDoneBesideFilesItCannotChange) {
  const std::string taken = folder + "\\" + course.needsUpdate.front();
  WriteBytes(nbrtest::ModelBackupName(taken), "the user's");
  WriteBytes(folder + "\\inside.js", "s = \"\x83indexOf(\"\\\\\");\r\n");
  const std::string failed = taken + nbrtest::model_log::kFailed;

  EXPECT_EQ(Run(true), model_exit::kUpdateNeeded);
  EXPECT_EQ(Run(false), model_exit::kFailedFiles);
  EXPECT_EQ(ReadBytes(folder + "\\ver.txt"), "1.0.2");
  EXPECT_EQ(Run(true), model_exit::kDone);
  EXPECT_EQ(Progress(), std::vector<std::string>{failed});
  EXPECT_EQ(lines.back(), Closing("アップデートの必要はありません。", "、アップデートが必要なファイル ", 0, 1, 0));

  // A version marker that names no version at all: the update would write
  // 1.0.2.
  WriteBytes(folder + "\\ver.txt", "");
  EXPECT_EQ(Run(true), model_exit::kUpdateNeeded);
}

// The undo after an update with /BACKUP: every file byte for byte as before,
// ver.txt too, no backup and no copy left; a second undo finds nothing.
TEST_F(UnattendedTest, UndoTakesTheUpdateBackWhole) {
  const nbrtest::Snapshot before = nbrtest::TakeSnapshot(folder);
  ASSERT_EQ(Run(false, true), model_exit::kDone);
  EXPECT_EQ(ReadBytes(folder + "\\ver_v1_0_0.txt"), "1.0.1\r\n");
  ASSERT_EQ(Run(false, true), model_exit::kDone);  // once more: the copy keeps the old text
  EXPECT_EQ(ReadBytes(folder + "\\ver_v1_0_0.txt"), "1.0.1\r\n");

  EXPECT_EQ(Undo(), model_exit::kDone);
  EXPECT_EQ(nbrtest::TakeSnapshot(folder), before);
  const std::vector<std::string> restored = Progress();
  ASSERT_EQ(restored.size(), course.needsUpdate.size());
  const std::string first = restored[0].substr(0, restored[0].find("  "));
  EXPECT_EQ(restored[0], first + nbrtest::model_log::kRestored + "1" + nbrtest::model_log::kOrdinalEnd);
  EXPECT_EQ(lines.back(),
            Closing("アップデートを元に戻しました。", "、元に戻したファイル ", restored.size(), 0, 0));

  EXPECT_EQ(Undo(), model_exit::kDone);
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_NE(lines.back().find(ui::WideToUtf8(ui::messages::kVersionNotRestored)), std::string::npos);
  EXPECT_EQ(nbrtest::TakeSnapshot(folder), before);
}

// What the undo never overwrites: a file edited since the update keeps its
// edit and its backup; a backup without its course file stays; both get a
// failure line, and ver.txt is put back all the same. Backups made in the
// window (no copy of ver.txt): ver.txt stays, and the closing line says so.
TEST_F(UnattendedTest, UndoLeavesEditedFilesAndLoneBackupsWithFailureLines) {
  ASSERT_GE(course.needsUpdate.size(), 3u);
  ASSERT_EQ(Run(false, true), model_exit::kDone);
  const std::string edited = folder + "\\" + course.needsUpdate[1];
  const std::string gone = folder + "\\" + course.needsUpdate[2];
  WriteBytes(edited, "the teacher's own page");
  platform::RemoveFile(gone);
  const std::string editedBackup = ReadBytes(nbrtest::ModelBackupName(edited));
  const std::string goneBackup = ReadBytes(nbrtest::ModelBackupName(gone));

  EXPECT_EQ(Undo(), model_exit::kFailedFiles);
  const std::string failed = nbrtest::model_log::kFailed;
  std::set<std::string> failures;
  for (const std::string& line : Progress()) {
    if (line.size() > failed.size() && line.compare(line.size() - failed.size(), failed.size(), failed) == 0) {
      failures.insert(line.substr(line.find_first_not_of(' '), line.size() - failed.size() - line.find_first_not_of(' ')));
    }
  }
  EXPECT_EQ(failures, (std::set<std::string>{edited, nbrtest::ModelBackupName(gone)}));
  EXPECT_EQ(ReadBytes(edited), "the teacher's own page");
  EXPECT_EQ(ReadBytes(nbrtest::ModelBackupName(edited)), editedBackup);
  EXPECT_EQ(ReadBytes(nbrtest::ModelBackupName(gone)), goneBackup);
  EXPECT_FALSE(nbrtest::Exists(gone));
  EXPECT_EQ(ReadBytes(folder + "\\ver.txt"), "1.0.1\r\n");
  EXPECT_FALSE(nbrtest::Exists(folder + "\\ver_v1_0_0.txt"));

  // An update with backups but no copy of ver.txt, as the window makes.
  platform::RemoveFile(nbrtest::ModelBackupName(edited));
  platform::RemoveFile(nbrtest::ModelBackupName(gone));
  WriteBytes(edited, editedBackup);
  ASSERT_EQ(Run(false, true), model_exit::kDone);
  platform::RemoveFile(folder + "\\ver_v1_0_0.txt");
  EXPECT_EQ(Undo(), model_exit::kDone);
  EXPECT_EQ(ReadBytes(edited), editedBackup);
  EXPECT_EQ(ReadBytes(folder + "\\ver.txt"), "1.0.2");
  EXPECT_NE(lines.back().find(ui::WideToUtf8(ui::messages::kVersionNotRestored)), std::string::npos) << lines.back();
}

// After an update without backups nothing can be taken back: the undo
// says so with its own code, and the course stays at 1.0.2. Once taken
// back, a second undo finds nothing left and answers 0 (the course is at
// its old version: UndoTakesTheUpdateBackWhole).
TEST_F(UnattendedTest, UndoWithNothingToTakeBackHasItsOwnCode) {
  ASSERT_EQ(Run(false), model_exit::kDone);
  const nbrtest::Snapshot updated = nbrtest::TakeSnapshot(folder);
  EXPECT_EQ(Undo(), ui::kExitNothingToUndo);
  EXPECT_EQ(lines, std::vector<std::string>{ui::WideToUtf8(
                       ui::UndoClosingLine(ui::kExitNothingToUndo, false, platform::AnsiToWide(folder), {}))});
  EXPECT_NE(lines.back().find(ui::WideToUtf8(ui::messages::kResultNothingToUndo)), std::string::npos);
  EXPECT_EQ(nbrtest::TakeSnapshot(folder), updated);
}

TEST(CommandLine, UndoTakesNoCheckOrBackup) {
  EXPECT_TRUE(ui::ParseArguments({L"/undo", L"/VERYSILENT"}).undo);
  EXPECT_TRUE(ui::ParseArguments({L"/UNDO", L"/LOG=a", L"/DIR=b", L"/SILENT"}).error.empty());
  EXPECT_EQ(ui::ParseArguments({L"/UNDO", L"/CHECK"}).error, L"/UNDO");
  EXPECT_EQ(ui::ParseArguments({L"/BACKUP", L"/UNDO"}).error, L"/UNDO");
}

}  // namespace
