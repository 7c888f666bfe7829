#include "engine/folder_walk.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "engine/file_conversion.h"
#include "platform/files.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::FormatLogLine;
using engine::LoggedFile;
using engine::Outcome;
using nbrtest::Exists;
using nbrtest::ReadBytes;
using nbrtest::WriteBytes;

const std::string kOld = "x.indexOf(\"\\\\\");\n";
const std::string kNew = "x.indexOf(\"/\");\r\n";

class VectorLog : public engine::ProgressSink {
 public:
  void FileLogged(const LoggedFile& file) override { lines.push_back(FormatLogLine(file)); }
  std::vector<std::wstring> lines;
};

class FolderWalkTest : public nbrtest::TempFolderTest {
 protected:
  std::vector<std::wstring> Walk(bool keepBackup = false) {
    VectorLog log;
    engine::UpdateRun run{keepBackup, platform::CodePage::ShiftJis(), count, log};
    engine::UpdateFolder(dir.path(), 0, run);
    return log.lines;
  }
  std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }
  void Mkdir(const std::string& name) { ASSERT_TRUE(platform::CreateFolder(dir / name).ok()); }

  std::int32_t count = 0;
};

TEST(LogLine, IndentPathTextsAndOrdinal) {
  EXPECT_EQ(FormatLogLine({0, "C:\\\\a.js", Outcome::Converted, 1}), L"C:\\\\a.js  アップデート成功：1件目");
  EXPECT_EQ(FormatLogLine({2, "C:\\NBR\\lesson\\a.htm", Outcome::Converted, 3}),
            L"    C:\\NBR\\lesson\\a.htm  アップデート成功：3件目");
  EXPECT_EQ(FormatLogLine({4, "C:\\x\\y\\b.js", Outcome::Failed, 0}), L"        C:\\x\\y\\b.js  失敗");
  EXPECT_EQ(FormatLogLine({0, "a.js", Outcome::Converted, 1234}), L"a.js  アップデート成功：1234件目");
}

TEST_F(FolderWalkTest, LinesIndentAndNumberAcrossFoldersAndPastFailures) {
  WriteBytes(dir / "a.js", kOld);
  Mkdir("lesson");
  WriteBytes(dir / "lesson\\f.htm", kOld);
  WriteBytes(dir / "lesson\\g.js", kOld);
  WriteBytes(dir / "lesson\\g_v1_0_0.js", "taken");  // makes g.js fail
  Mkdir("lesson\\deep");
  WriteBytes(dir / "lesson\\deep\\h.js", kOld);

  const std::vector<std::wstring> lines = Walk();
  const std::wstring root = Wide(dir.path());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], root + L"\\a.js  アップデート成功：1件目");
  std::vector<std::wstring> lesson = {lines[1], lines[2]};
  std::sort(lesson.begin(), lesson.end());
  EXPECT_EQ(lesson[0], L"    " + root + L"\\lesson\\f.htm  アップデート成功：2件目");
  EXPECT_EQ(lesson[1], L"    " + root + L"\\lesson\\g.js  失敗");
  EXPECT_EQ(lines[3], L"        " + root + L"\\lesson\\deep\\h.js  アップデート成功：3件目");
  EXPECT_EQ(count, 3);
  EXPECT_EQ(ReadBytes(dir / "lesson\\g.js"), kOld);
  EXPECT_EQ(ReadBytes(dir / "lesson\\g_v1_0_0.js"), "taken");

  // A second pass finds nothing left to do.
  count = 0;
  EXPECT_TRUE(Walk().size() == 1u);  // only g.js, failing again
}

TEST_F(FolderWalkTest, WhichNamesAndFoldersAreTreated) {
  const char* treated[] = {"A.HTM", "b.Js", "lesson\\c.js", "ro\\d.js"};
  const char* untouched[] = {"c.html", "d.jsp", "e.css", "f_v1_0_0.js", "g_v1_0_0.HTM", ".hid.js",
                             ".hidden\\h.js", "noext"};
  Mkdir("lesson");
  Mkdir(".hidden");
  platform::SetAttributes(dir / ".hidden", platform::kAttrHidden);
  Mkdir("ro");
  for (const char* name : treated) WriteBytes(dir / name, kOld);
  for (const char* name : untouched) WriteBytes(dir / name, kOld);
  platform::SetAttributes(dir / ".hid.js", platform::kAttrHidden);
  // A read-only folder is entered all the same.
  ASSERT_TRUE(platform::SetAttributes(dir / "ro", platform::kAttrReadOnly).ok());

  // A file named just ".htm" is a course file, unless the system takes the
  // leading dot for hidden (POSIX, and Wine, do).
  WriteBytes(dir / ".htm", kOld);
  const bool dotNameHidden = (platform::GetAttributes(dir / ".htm") & platform::kAttrHidden) != 0;

  const std::vector<std::wstring> lines = Walk();
  EXPECT_EQ(lines.size(), std::size(treated) + (dotNameHidden ? 0 : 1));
  for (const char* name : treated) EXPECT_EQ(ReadBytes(dir / name), kNew) << name;
  EXPECT_EQ(ReadBytes(dir / ".htm"), dotNameHidden ? kOld : kNew);
  for (const char* name : untouched) EXPECT_EQ(ReadBytes(dir / name), kOld) << name;
  platform::SetAttributes(dir / "ro", 0);
}

TEST_F(FolderWalkTest, BackupsMadeDuringTheRunAreNotTreatedAgain) {
  for (int i = 0; i < 50; ++i) WriteBytes(dir / ("f" + std::to_string(i) + ".js"), kOld);
  EXPECT_EQ(Walk(true).size(), 50u);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(ReadBytes(dir / ("f" + std::to_string(i) + ".js")), kNew);
    EXPECT_EQ(ReadBytes(dir / ("f" + std::to_string(i) + "_v1_0_0.js")), kOld);
  }
  EXPECT_TRUE(Walk(true).empty());
}

TEST_F(FolderWalkTest, EmptyOrMissingFoldersLogNothing) {
  WriteBytes(dir / "plain.js", "var a = 1;\n");
  EXPECT_TRUE(Walk().empty());
  EXPECT_EQ(ReadBytes(dir / "plain.js"), "var a = 1;\n");
  VectorLog log;
  engine::UpdateRun run{false, platform::CodePage::ShiftJis(), count, log};
  engine::UpdateFolder(dir / "missing", 0, run);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(FolderWalkTest, LeftoverTemporariesArePutRightFirst) {
  // Interrupted between the two renames: the converted text is in the
  // temporary, the original under its backup name.
  WriteBytes(dir / "a_v1_0_0.js", kOld);
  WriteBytes(engine::TemporaryNameOf(dir / "a.js"), kNew);
  // Interrupted while writing: the original is intact.
  WriteBytes(dir / "b.js", kOld);
  WriteBytes(engine::TemporaryNameOf(dir / "b.js"), "x.ind");
  const std::vector<std::wstring> lines = Walk();
  EXPECT_EQ(lines.size(), 1u);  // b.js
  EXPECT_EQ(ReadBytes(dir / "a.js"), kNew);
  EXPECT_EQ(ReadBytes(dir / "b.js"), kNew);
  EXPECT_FALSE(Exists(engine::TemporaryNameOf(dir / "a.js")));
  EXPECT_FALSE(Exists(engine::TemporaryNameOf(dir / "b.js")));
}

}  // namespace
