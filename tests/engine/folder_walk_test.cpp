#include "engine/folder_walk.h"

#include <algorithm>
#include <map>
#include <optional>
#include <gtest/gtest.h>

#include "engine/file_conversion.h"
#include "engine/log_texts.h"
#include "platform/file_stream.h"
#include "platform/files.h"
#include "tests/support/exact_names.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/support/vector_sink.h"

namespace {

using engine::FormatLogLine;
using engine::LoggedFile;
using engine::Outcome;
using nbrtest::Exists;
using nbrtest::ReadBytes;
using nbrtest::WriteBytes;
namespace log_texts = engine::log_texts;

const std::string kOld = "x.indexOf(\"\\\\\");\n";
const std::string kNew = "x.indexOf(\"/\");\r\n";

// The text after the path of a run's n-th conversion.
std::wstring Converted(int n) { return log_texts::kConverted + std::to_wstring(n) + log_texts::kOrdinalEnd; }

class FolderWalkTest : public nbrtest::TempFolderTest {
 protected:
  std::vector<std::wstring> Walk(bool keepBackup = false) {
    nbrtest::VectorSink log;
    engine::UpdateRun run{keepBackup, platform::CodePage::ShiftJis(), count, log};
    engine::UpdateFolder(dir.path(), 0, run);
    return log.Lines();
  }
  std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }
  void Mkdir(const std::string& name) { ASSERT_TRUE(platform::CreateFolder(dir / name).ok()); }

  std::int32_t count = 0;
};

// The one place that spells the log's texts out: every other test takes
// them from engine/log_texts.h or from FormatLogLine.
TEST(LogLine, IndentPathTextsAndOrdinal) {
  struct Case {
    LoggedFile file;
    const wchar_t* line;
  };
  const Case cases[] = {
      {{0, "C:\\\\a.js", Outcome::Converted, 1}, L"C:\\\\a.js  アップデート成功：1件目"},
      {{2, "C:\\NBR\\lesson\\a.htm", Outcome::Converted, 3}, L"    C:\\NBR\\lesson\\a.htm  アップデート成功：3件目"},
      {{4, "C:\\x\\y\\b.js", Outcome::Failed, 0}, L"        C:\\x\\y\\b.js  失敗"},
      {{0, "a.js", Outcome::Converted, 1234}, L"a.js  アップデート成功：1234件目"},
      {{0, "a.js", Outcome::Due, 0}, L"a.js  アップデートが必要"},
      {{2, "C:\\NBR\\b.js", Outcome::Restored, 12}, L"    C:\\NBR\\b.js  元に戻しました：12件目"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatLogLine(c.file), c.line) << c.file.path;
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
  EXPECT_EQ(lines[0], root + L"\\a.js" + Converted(1));
  std::vector<std::wstring> lesson = {lines[1], lines[2]};
  std::sort(lesson.begin(), lesson.end());
  EXPECT_EQ(lesson[0], L"    " + root + L"\\lesson\\f.htm" + Converted(2));
  EXPECT_EQ(lesson[1], L"    " + root + L"\\lesson\\g.js" + log_texts::kFailed);
  EXPECT_EQ(lines[3], L"        " + root + L"\\lesson\\deep\\h.js" + Converted(3));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(ReadBytes(dir / "lesson\\g.js"), kOld);
  EXPECT_EQ(ReadBytes(dir / "lesson\\g_v1_0_0.js"), "taken");

  // A second pass finds nothing left to do.
  count = 0;
  EXPECT_TRUE(Walk().size() == 1u);  // only g.js, failing again
}

TEST_F(FolderWalkTest, CheckFindsTheFilesOfTheUpdateInItsOrderAndChangesNothing) {
  WriteBytes(dir / "a.js", kOld);
  WriteBytes(dir / "plain.htm", "<p>no paths</p>\n");
  Mkdir("lesson");
  WriteBytes(dir / "lesson\\f.htm", kOld);
  WriteBytes(dir / "lesson\\g.js", kOld);
  Mkdir("lesson\\deep");
  WriteBytes(dir / "lesson\\deep\\h.js", kOld);
  // A leftover of an interrupted conversion stays as it is.
  const std::string temporary = engine::TemporaryNameOf(dir / "lesson\\f.htm");
  WriteBytes(temporary, "x.ind");

  nbrtest::VectorSink checked;
  engine::CheckFolder(dir.path(), 0, checked);
  EXPECT_EQ(ReadBytes(temporary), "x.ind");
  for (const char* name : {"a.js", "lesson\\f.htm", "lesson\\g.js", "lesson\\deep\\h.js"}) {
    EXPECT_EQ(ReadBytes(dir / name), kOld) << name;
  }
  const std::vector<std::wstring> updated = Walk();
  ASSERT_EQ(checked.files.size(), 4u);
  ASSERT_EQ(updated.size(), 4u);
  for (std::size_t i = 0; i < updated.size(); ++i) {
    const LoggedFile& file = checked.files[i];
    EXPECT_EQ(file.outcome, Outcome::Due);
    EXPECT_EQ(FormatLogLine({file.depth, file.path, Outcome::Converted, static_cast<std::int32_t>(i + 1)}),
              updated[i]);
  }
  EXPECT_EQ(FormatLogLine(checked.files[0]), Wide(dir / "a.js") + log_texts::kDue);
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
  nbrtest::VectorSink log;
  engine::UpdateRun run{false, platform::CodePage::ShiftJis(), count, log};
  engine::UpdateFolder(dir / "missing", 0, run);
  EXPECT_TRUE(log.files.empty());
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

TEST_F(FolderWalkTest, OnlyTemporariesOfCourseFilesArePutRight) {
  // A user's own files that end in the suffix: each would be deleted (its
  // stem exists) or renamed (its stem is missing) if taken for ours.
  const std::string notes = engine::TemporaryNameOf(dir / "notes.txt");
  const std::string plan = engine::TemporaryNameOf(dir / "plan.css");
  const std::string backup = engine::TemporaryNameOf(dir / "c_v1_0_0.js");
  WriteBytes(dir / "notes.txt", "notes");
  WriteBytes(notes, "the user's");
  WriteBytes(plan, "the user's");
  WriteBytes(backup, "the user's");
  EXPECT_TRUE(Walk().empty());
  for (const std::string& path : {notes, plan, backup}) EXPECT_EQ(ReadBytes(path), "the user's") << path;
  EXPECT_EQ(ReadBytes(dir / "notes.txt"), "notes");
  EXPECT_FALSE(Exists(dir / "plan.css"));
  EXPECT_FALSE(Exists(dir / "c_v1_0_0.js"));
}

TEST_F(FolderWalkTest, DottedNamesAndTheirBackups) {
  // The stem ends at the last dot: a.min.js is backed up as a.min_v1_0_0.js,
  // which a later run leaves alone; a_v1_0_0.min.js is the user's own file.
  WriteBytes(dir / "a.min.js", kOld);
  WriteBytes(dir / "a_v1_0_0.min.js", kOld);
  EXPECT_EQ(Walk(true).size(), 2u);
  EXPECT_EQ(ReadBytes(dir / "a.min.js"), kNew);
  EXPECT_EQ(ReadBytes(dir / "a.min_v1_0_0.js"), kOld);
  EXPECT_EQ(ReadBytes(dir / "a_v1_0_0.min.js"), kNew);
  EXPECT_EQ(ReadBytes(dir / "a_v1_0_0.min_v1_0_0.js"), kOld);
  EXPECT_TRUE(Walk(true).empty());
  EXPECT_EQ(ReadBytes(dir / "a.min_v1_0_0.js"), kOld);
  EXPECT_EQ(ReadBytes(dir / "a_v1_0_0.min_v1_0_0.js"), kOld);
}

// Returns the length of the longest name that the system lets the test
// create in `folder`: a limit on the whole path on Windows (259 bytes for
// the ANSI calls), on each name on POSIX (255 bytes).
std::size_t LongestName(const std::string& folder) {
  for (std::size_t length = 1; length < 1000; ++length) {
    const std::string path = folder + "\\" + std::string(length, 'p');
    platform::OutputFile file;
    const platform::OsStatus status = file.CreateNew(path);
    if (!status.ok()) {
      EXPECT_EQ(status.condition(), platform::FileError::NameTooLong) << length << ": " << status.code();
      return length - 1;
    }
    file.Close();
    platform::RemoveFile(path);
  }
  ADD_FAILURE() << "no limit found";
  return 0;
}

TEST_F(FolderWalkTest, FileWhoseTemporaryNameIsPastTheLimitFailsAndTheRunGoesOn) {
  const std::size_t longest = LongestName(dir.path());
  ASSERT_GT(longest, 20u);
  struct Case {
    std::size_t belowLongest;  // the course file's name is this much shorter
    bool converted;
  };
  // The temporary's and the backup's names are 7 bytes longer.
  const Case cases[] = {{8, true}, {7, true}, {6, false}, {3, false}, {1, false}, {0, false}};
  for (const Case& c : cases) {
    const std::string name = std::string(longest - c.belowLongest - 3, 'n') + ".js";
    WriteBytes(dir / name, kOld);
    WriteBytes(dir / "b.js", kOld);
    count = 0;
    std::vector<std::wstring> lines = Walk();
    std::sort(lines.begin(), lines.end());
    const std::wstring root = Wide(dir.path());
    const std::wstring longLine = root + L"\\" + Wide(name) + (c.converted ? log_texts::kConverted : log_texts::kFailed);
    ASSERT_EQ(lines.size(), 2u) << c.belowLongest;
    EXPECT_EQ(lines[0].substr(0, root.size() + 6), root + L"\\b.js ") << c.belowLongest;
    EXPECT_EQ(lines[1].substr(0, longLine.size()), longLine) << c.belowLongest;
    EXPECT_EQ(ReadBytes(dir / "b.js"), kNew);
    EXPECT_EQ(ReadBytes(dir / name), c.converted ? kNew : kOld) << c.belowLongest;
    const std::vector<platform::FolderEntry> left = platform::ListFolder(dir.path(), 0);
    EXPECT_EQ(left.size(), 2u) << c.belowLongest << ": no temporary, no backup";
    for (const platform::FolderEntry& entry : left) platform::RemoveFile(dir / entry.name);
  }
}

// The check logs what the update then does: each file it logs as due is
// converted, each it logs as failed the update fails, the same files in
// the same order, and after the update (with backups) both find nothing
// due. A pattern's bytes inside a double-byte character (0x83 takes the "i"
// as its second byte) are a hit of the plain search that the conversion
// leaves as they are: such a file is in its final form, whatever its names,
// and neither is rewritten nor backed up, nor logged; a later run passes it
// over too, beside the backup of its first conversion.
TEST_F(FolderWalkTest, CheckLogsWhatTheUpdateWouldChangeOrFail) {
  const std::size_t longest = LongestName(dir.path());
  const std::string inside = "s = \"\x83indexOf(\"\\\\\");\r\n";
  const std::string insideLf = "s = \"\x83indexOf(\"\\\\\");\n";  // its line end changes
  const std::string longName = std::string(longest - 3 - 3, 'n') + ".js";  // its temporary is too long
  const struct {
    std::string name;
    std::string text;
    std::optional<Outcome> checked;  // before the update
    std::optional<Outcome> updated;
  } cases[] = {
      {"due.js", kOld, Outcome::Due, Outcome::Converted},
      {"inside.htm", inside, std::nullopt, std::nullopt},
      {"insidetaken.js", inside, std::nullopt, std::nullopt},
      {"insidelf.js", insideLf, Outcome::Due, Outcome::Converted},
      {"both.js", kOld + inside, Outcome::Due, Outcome::Converted},
      {"plain.js", "x = 1;\n", std::nullopt, std::nullopt},
      {"taken.js", kOld, Outcome::Failed, Outcome::Failed},
      {"folder.js", kOld, Outcome::Failed, Outcome::Failed},
      {longName, kOld, Outcome::Failed, Outcome::Failed},
  };
  for (const auto& c : cases) WriteBytes(dir / c.name, c.text);
  WriteBytes(dir / "taken_v1_0_0.js", "the user's");
  WriteBytes(dir / "insidetaken_v1_0_0.js", "the user's");
  Mkdir("folder.js" + std::string(engine::kTemporarySuffix));

  auto outcomes = [this](bool update) {
    nbrtest::VectorSink sink;
    if (update) {
      engine::UpdateRun run{true, platform::CodePage::ShiftJis(), count, sink};
      engine::UpdateFolder(dir.path(), 0, run);
    } else {
      engine::CheckFolder(dir.path(), 0, sink, platform::CodePage::ShiftJis());
    }
    std::vector<std::pair<std::string, Outcome>> inOrder;
    for (const LoggedFile& file : sink.files) {
      // The update's successes stand where the check's due files stand.
      inOrder.emplace_back(file.path.substr(dir.path().size() + 1),
                           file.outcome == Outcome::Converted ? Outcome::Due : file.outcome);
    }
    return inOrder;
  };
  for (const int pass : {1, 2}) {
    const std::vector<std::pair<std::string, Outcome>> checkedInOrder = outcomes(false);
    const std::vector<std::pair<std::string, Outcome>> updatedInOrder = outcomes(true);
    EXPECT_EQ(checkedInOrder, updatedInOrder) << pass;
    const std::map<std::string, Outcome> checked(checkedInOrder.begin(), checkedInOrder.end());
    std::map<std::string, Outcome> updated(updatedInOrder.begin(), updatedInOrder.end());
    for (auto& [name, outcome] : updated) outcome = outcome == Outcome::Due ? Outcome::Converted : outcome;
    for (const auto& c : cases) {
      const auto found = checked.find(c.name);
      const std::optional<Outcome> got = found == checked.end() ? std::nullopt : std::optional(found->second);
      const bool due = c.checked == Outcome::Due;
      EXPECT_EQ(got, pass == 1 || !due ? c.checked : std::nullopt) << pass << ": " << c.name;
      if (pass == 1) {
        EXPECT_EQ(updated.count(c.name) ? std::optional(updated.at(c.name)) : std::nullopt, c.updated) << c.name;
      }
    }
  }
  EXPECT_EQ(ReadBytes(dir / "inside.htm"), inside);
  EXPECT_FALSE(Exists(dir / "inside_v1_0_0.htm"));
  EXPECT_EQ(ReadBytes(dir / "insidetaken.js"), inside);
  EXPECT_EQ(ReadBytes(dir / "insidelf.js"), inside);
  EXPECT_EQ(ReadBytes(dir / "insidelf_v1_0_0.js"), insideLf);
  EXPECT_EQ(ReadBytes(dir / "both_v1_0_0.js"), kOld + inside);
  EXPECT_EQ(ReadBytes(dir / "due.js"), kNew);
  EXPECT_EQ(ReadBytes(dir / "taken_v1_0_0.js"), "the user's");
  EXPECT_EQ(ReadBytes(dir / "insidetaken_v1_0_0.js"), "the user's");
}

}  // namespace

namespace names {

using nbrtest::MakeFileByExactName;
using nbrtest::MakeFolderByExactName;

// Each file's outcome by its name below `root`, from `sink`; a file logged
// twice shows as its second outcome, which no test expects.
std::map<std::string, Outcome> Outcomes(const nbrtest::VectorSink& sink, const std::string& root) {
  std::map<std::string, Outcome> outcomes;
  for (const LoggedFile& file : sink.files) outcomes[file.path.substr(root.size() + 1)] = file.outcome;
  return outcomes;
}

// The check's outcomes, then the update's, of the tree below `root`.
std::pair<std::map<std::string, Outcome>, std::map<std::string, Outcome>> CheckThenUpdate(const std::string& root,
                                                                                       std::int32_t& count) {
  nbrtest::VectorSink checked, updated;
  engine::CheckFolder(root, 0, checked, platform::CodePage::ShiftJis());
  engine::UpdateRun run{false, platform::CodePage::ShiftJis(), count, updated};
  engine::UpdateFolder(root, 0, run);
  return {Outcomes(checked, root), Outcomes(updated, root)};
}

// Names that Windows takes for one another, letter case ignored, as a Unix
// file server (or Wine) holds them side by side: a file whose own, backup
// or temporary name is another entry's fails before anything of it is
// renamed, on either backend; the other files of the folder go on, and the
// check says the same. Natively the names are distinct files; under Wine
// the rename would meet the other one (183).
TEST_F(FolderWalkTest, NamesThatDifferOnlyInCaseFailBeforeAnyRename) {
  const std::string plain = "x = 1;\n";
  // A pattern's bytes inside double-byte characters, with CR LF: its own
  // conversion, so never renamed either.
  const std::string settled = "s = \"\x83indexOf(\"\\\\\");\r\n";
  const struct {
    const char* folder;
    std::vector<std::pair<const char*, std::string>> files;  // in the folder, made by exact names
    const char* subfolder;                                    // made by its exact name, holding y.js; or null
    std::map<std::string, std::optional<Outcome>> updated;    // by name in the folder; nullopt: no line
  } cases[] = {
      {"pair", {{"Case.js", kOld}, {"case.js", kOld}}, nullptr,
       {{"Case.js", Outcome::Failed}, {"case.js", Outcome::Failed}}},
      {"folder", {{"x.js", kOld}}, "X.JS", {{"x.js", Outcome::Failed}, {"X.JS\\y.js", Outcome::Converted}}},
      {"backup", {{"a.js", kOld}, {"A_v1_0_0.js", "the user's"}}, nullptr, {{"a.js", Outcome::Failed}}},
      {"temporary", {{"b.js", kOld}, {"B.JS.NBRTMP", "the user's"}}, nullptr, {{"b.js", Outcome::Failed}}},
      // Files that need no update are never renamed: no line.
      {"unneeded", {{"c.js", plain}, {"C.js", plain}}, nullptr, {{"c.js", std::nullopt}, {"C.js", std::nullopt}}},
      {"settled", {{"d.js", settled}, {"D.js", settled}}, nullptr, {{"d.js", std::nullopt}, {"D.js", std::nullopt}}},
  };
  std::map<std::string, Outcome> expected, due;
  for (const auto& c : cases) {
    Mkdir(c.folder);
    const std::string folder = dir / c.folder;
    WriteBytes(folder + "\\ok.js", kOld);
    expected[std::string(c.folder) + "\\ok.js"] = Outcome::Converted;
    for (const auto& [name, text] : c.files) ASSERT_TRUE(MakeFileByExactName(folder, name, text)) << name;
    if (c.subfolder != nullptr) {
      ASSERT_TRUE(MakeFolderByExactName(folder, c.subfolder));
      WriteBytes(folder + "\\" + c.subfolder + "\\y.js", kOld);
    }
    for (const auto& [name, outcome] : c.updated) {
      if (outcome) expected[std::string(c.folder) + "\\" + name] = *outcome;
    }
  }
  for (const auto& [name, outcome] : expected) due[name] = outcome == Outcome::Converted ? Outcome::Due : outcome;
  const auto [checked, updated] = CheckThenUpdate(dir.path(), count);
  EXPECT_EQ(checked, due);
  EXPECT_EQ(updated, expected);
  EXPECT_EQ(count, 7);
  // Each file holds its original or its conversion under its own name, and
  // nothing was made beside it.
  for (const auto& c : cases) {
    for (const auto& [name, text] : c.files) EXPECT_EQ(ReadBytes(dir / c.folder + "\\" + name), text) << name;
    EXPECT_EQ(platform::ListFolder(dir / c.folder, 0).size(), c.files.size() + 1 + (c.subfolder ? 1 : 0))
        << c.folder;
  }
}

// Names that the system's calls cannot reach as listed: a character that
// Windows refuses, a final "." or " ". A course file so named, and a
// folder so named (whose files are never looked at), each get a failure
// line at their depth, and the run goes on; the check logs the same. A
// file whose name ends in "." or " " is no course file (its extension is
// ".js." or ".js "): no line.
TEST_F(FolderWalkTest, NamesThatCannotBeUsedAsListedFailAndTheRunGoesOn) {
  Mkdir("lesson");
  const std::string lesson = dir / "lesson";
  WriteBytes(lesson + "\\ok.js", kOld);
  const char* const files[] = {"f?.js", "g*.js", "h<.htm", "i>.js", "j|.js", "k\".js"};
  const char* const folders[] = {"u.dir.", "v dir ", "w?dir"};
  const char* const noCourseFiles[] = {"t.js.", "s.js "};
  for (const char* name : files) ASSERT_TRUE(MakeFileByExactName(lesson, name, kOld)) << name;
  for (const char* name : noCourseFiles) ASSERT_TRUE(MakeFileByExactName(lesson, name, kOld)) << name;
  for (const char* name : folders) {
    ASSERT_TRUE(MakeFolderByExactName(lesson, name)) << name;
    ASSERT_TRUE(MakeFileByExactName(lesson, name + std::string("\\y.js"), kOld)) << name;
  }
  Mkdir("next");
  WriteBytes(dir / "next\\z.js", kOld);

  nbrtest::VectorSink checked, updated;
  engine::CheckFolder(dir.path(), 0, checked, platform::CodePage::ShiftJis());
  engine::UpdateRun run{false, platform::CodePage::ShiftJis(), count, updated};
  engine::UpdateFolder(dir.path(), 0, run);
  // The listing's names: under Wine each refused character may be listed
  // as "?" (the code page lacking what Wine makes of it), so the lines are
  // counted by kind and depth.
  for (const nbrtest::VectorSink* sink : {&checked, &updated}) {
    std::map<int, std::size_t> failedAtDepth;
    for (const LoggedFile& file : sink->files) {
      if (file.outcome != Outcome::Failed) continue;
      ++failedAtDepth[file.depth];
      EXPECT_EQ(file.path.compare(0, lesson.size() + 1, lesson + "\\"), 0) << file.path;
    }
    const std::map<int, std::size_t> expected = {{2, std::size(files)}, {4, std::size(folders)}};
    EXPECT_EQ(failedAtDepth, expected);
    EXPECT_EQ(sink->files.size(), std::size(files) + std::size(folders) + 2);
  }
  EXPECT_EQ(count, 2);
  EXPECT_EQ(ReadBytes(lesson + "\\ok.js"), kNew);
  EXPECT_EQ(ReadBytes(dir / "next\\z.js"), kNew);
  // Natively the names reach their entries: every one as it was.
  if (platform::GetAttributes(lesson + "\\f?.js") != platform::kNoSuchFile) {
    for (const char* name : files) EXPECT_EQ(ReadBytes(lesson + "\\" + name), kOld) << name;
    for (const char* name : folders) EXPECT_EQ(ReadBytes(lesson + "\\" + name + "\\y.js"), kOld) << name;
  }
}

}  // namespace names
