// Temporaries that a crash left anywhere below the install folder are put
// right by the next run: one whose file is missing (the run stopped between
// the two renames) takes the file's name, one beside its file is removed.
#include <gtest/gtest.h>

#include "engine/course_names.h"
#include "engine/folder_walk.h"
#include "platform/files.h"
#include "tests/fault/fault_support.h"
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

}  // namespace
