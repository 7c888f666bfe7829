// Temporaries that a crash left anywhere below the install folder are put
// right by the next run: one whose file is missing (the run stopped between
// the two renames) takes the file's name, one beside its file is removed,
// read-only or not. A name that stays taken blocks only its own file, and a
// version marker that refuses writes stays as it was, with nothing beside it.
#include <map>

#include <gtest/gtest.h>

#include "engine/course_names.h"
#include "engine/folder_walk.h"
#include "install/install_folder.h"
#include "platform/io_error.h"
#include "platform/files.h"
#include "tests/fault/fault_support.h"
#include "tests/fault/file_recorder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/reference_conversion.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace nbrtest;

TEST_F(TempFolderTest, LeftOverTemporariesArePutRightInEveryFolder) {
  const platform::CodePage codePage = platform::CodePage::ShiftJis();
  ASSERT_TRUE(platform::CreateFolder(dir / "lesson").ok());
  ASSERT_TRUE(platform::CreateFolder(dir / "lesson\\deep").ok());
  Snapshot expected;
  int row = 0;
  for (const std::string folder : {"", "lesson\\", "lesson\\deep\\"}) {
    const std::string moved = CourseText(2000, 2, 10 + row++);  // between the two renames
    WriteBytes(dir / (folder + "moved_v1_0_0.js"), moved);
    WriteBytes(engine::TemporaryNameOf(dir / (folder + "moved.js")), ReferenceConvert(moved, codePage));
    const std::string begun = CourseText(2000, 2, 10 + row++);  // its temporary half written
    WriteBytes(dir / (folder + "begun.htm"), begun);
    WriteBytes(engine::TemporaryNameOf(dir / (folder + "begun.htm")), ReferenceConvert(begun, codePage).substr(0, 700));
    expected[folder + "moved.js"] = ReferenceConvert(moved, codePage);
    expected[folder + "moved_v1_0_0.js"] = moved;  // left for the user
    expected[folder + "begun.htm"] = ReferenceConvert(begun, codePage);
  }
  TestRun run(false);
  engine::UpdateFolder(dir.path(), 0, run.run);
  EXPECT_TRUE(SameTree(TakeSnapshot(dir.path()), expected));
  EXPECT_EQ(run.sink.files.size(), 3u);  // the begun ones, converted now
}

// A leftover temporary that is read-only is the program's own and goes; a
// name that stays taken (a folder) fails its one file at once (no wait for
// a hold), and the run goes on.
TEST_F(TempFolderTest, LeftOverTemporaryThatIsReadOnlyOrAFolderBlocksOnlyItsOwnFile) {
  const platform::CodePage codePage = platform::CodePage::ShiftJis();
  const std::string text = CourseText(2000, 2, 30);
  for (const char* name : {"a.js", "b.js", "c.js"}) WriteBytes(dir / name, text);
  WriteBytes(engine::TemporaryNameOf(dir / "a.js"), "half");
  ASSERT_TRUE(platform::SetAttributes(engine::TemporaryNameOf(dir / "a.js"), platform::kAttrReadOnly).ok());
  ASSERT_TRUE(platform::CreateFolder(engine::TemporaryNameOf(dir / "b.js")).ok());
  const HoldBudget budget(platform::kDefaultHoldBudgetMs);
  TestRun run(false);
  engine::UpdateFolder(dir.path(), 0, run.run);
  EXPECT_EQ(budget.beats, 0);
  std::map<std::string, engine::Outcome> outcomes;
  for (const engine::LoggedFile& file : run.sink.files) outcomes[file.path] = file.outcome;
  EXPECT_EQ(outcomes, (std::map<std::string, engine::Outcome>{{dir / "a.js", engine::Outcome::Converted},
                                                               {dir / "b.js", engine::Outcome::Failed},
                                                               {dir / "c.js", engine::Outcome::Converted}}));
  EXPECT_TRUE(SameTree(TakeSnapshot(dir.path()), (Snapshot{{"a.js", ReferenceConvert(text, codePage)},
                                                            {"b.js", text},
                                                            {"c.js", ReferenceConvert(text, codePage)}})));
  EXPECT_EQ(platform::GetAttributes(engine::TemporaryNameOf(dir / "b.js")), platform::kAttrDirectory);
}

// The read-only bit of a leftover temporary is cleared through the file
// seam, as every operation is: where that fails, the temporary stays and
// blocks its one file.
TEST_F(TempFolderTest, LeftOverTemporaryWhoseReadOnlyBitCannotBeClearedBlocksItsOwnFile) {
  const platform::CodePage codePage = platform::CodePage::ShiftJis();
  const std::string text = CourseText(2000, 2, 31);
  const std::string temporary = engine::TemporaryNameOf(dir / "a.js");
  for (const char* name : {"a.js", "b.js"}) WriteBytes(dir / name, text);
  WriteBytes(temporary, "half");
  ASSERT_TRUE(platform::SetAttributes(temporary, platform::kAttrReadOnly).ok());
  {
    FileRecorder recorder;
    recorder.FailNth(platform::FileOperation::SetAttributes, 1, kRefusedCode);
    TestRun run(false);
    engine::UpdateFolder(dir.path(), 0, run.run);
    const int cleared = recorder.IndexOf(platform::FileOperation::SetAttributes, temporary);
    ASSERT_GE(cleared, 0);
    EXPECT_TRUE(recorder.operations()[static_cast<std::size_t>(cleared)].injected);
    std::map<std::string, engine::Outcome> outcomes;
    for (const engine::LoggedFile& file : run.sink.files) outcomes[file.path] = file.outcome;
    EXPECT_EQ(outcomes, (std::map<std::string, engine::Outcome>{{dir / "a.js", engine::Outcome::Failed},
                                                                 {dir / "b.js", engine::Outcome::Converted}}));
  }
  EXPECT_TRUE(SameTree(TakeSnapshot(dir.path()), (Snapshot{{"a.js", text},
                                                            {engine::TemporaryNameOf("a.js"), "half"},
                                                            {"b.js", ReferenceConvert(text, codePage)}})));
  platform::SetAttributes(temporary, 0);
}

TEST_F(TempFolderTest, LeftOverTemporaryOfTheVersionMarker) {
  const std::string temporary = engine::TemporaryNameOf(dir / "ver.txt");
  WriteBytes(dir / "ver.txt", "1.0.1");
  WriteBytes(temporary, "1.0");
  ASSERT_TRUE(platform::SetAttributes(temporary, platform::kAttrReadOnly).ok());
  install::WriteNewVersion(dir.path());
  EXPECT_EQ(TakeSnapshot(dir.path()), (Snapshot{{"ver.txt", "1.0.2"}}));

  // A folder in its way is named in the error, beside ver.txt.
  ASSERT_TRUE(platform::CreateFolder(temporary).ok());
  const HoldBudget budget(platform::kDefaultHoldBudgetMs);
  try {
    install::WriteNewVersion(dir.path());
    ADD_FAILURE() << "no I/O error";
  } catch (const platform::IoError& error) {
    EXPECT_EQ(error.path(), dir / "ver.txt");
    EXPECT_EQ(error.temporary(), temporary);
    EXPECT_EQ(error.operation(), platform::IoOperation::Create);
  }
  EXPECT_EQ(budget.beats, 0);
  EXPECT_EQ(TakeSnapshot(dir.path()), (Snapshot{{"ver.txt", "1.0.2"}}));
}

// Read-only (refused by the file services themselves) or immutable (by the
// system, even to root; where there is such a flag).
TEST_F(TempFolderTest, UnwritableVersionMarkerRaisesTheIoErrorAndStaysAsItWas) {
  struct Case {
    const char* name;
    bool (*lock)(const std::string& path, bool on);
  };
  const auto readOnly = [](const std::string& path, bool on) {
    return platform::SetAttributes(path, on ? platform::kAttrReadOnly : 0).ok();
  };
  for (const Case& c : {Case{"read-only", readOnly}, Case{"immutable", SetImmutable}}) {
    WriteBytes(dir / "ver.txt", "1.0.1\r\n");
    if (!c.lock(dir / "ver.txt", true)) continue;  // no such flag here
    try {
      install::WriteNewVersion(dir.path());
      ADD_FAILURE() << c.name << ": no I/O error";
    } catch (const platform::IoError& error) {
      EXPECT_EQ(error.path(), dir / "ver.txt") << c.name;
      EXPECT_EQ(platform::ConditionOf(error.code()), platform::FileError::Denied) << c.name << ": " << error.code();
    }
    c.lock(dir / "ver.txt", false);
    EXPECT_EQ(TakeSnapshot(dir.path()), (Snapshot{{"ver.txt", "1.0.1\r\n"}})) << c.name;
  }
}

}  // namespace
