/*
 * Runs detection, conversion and recovery on real files in a temporary folder and checks the bytes
 * and names left there. A conversion that is refused must leave the course file as it was, whether
 * it reports false or raises an error. Recovery is tried on the states that an interrupted
 * conversion can leave behind.
 */
#include "engine/file_conversion.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/io_error.h"
#include "tests/support/file_bytes.h"
#include "tests/support/reference_update.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::NeedsUpdate;
using nbrtest::ReferenceUpdateFile;
using nbrtest::Exists;
using nbrtest::ReadBytes;
using nbrtest::WriteBytes;
using platform::CodePage;

// On disk the first line reads indexOf("\\"), with two backslashes, and the lines end in LF alone.
// The converted text has "/" there, wraps the cookie's name in a replace, and ends its lines in
// CRLF.
const std::string kOld = "var i = p.indexOf(\"\\\\\");\nSetLessonItemCookie(name);\n";
const std::string kNew = "var i = p.indexOf(\"/\");\r\nSetLessonItemCookie(name.replace(/\\\\/,\"/\"));\r\n";

class FileConversionTest : public nbrtest::TempFolderTest {
 protected:
  // Sorted, so that the comparisons do not depend on the order in which the folder is listed.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& e : platform::ListFolder(dir.path(), 0)) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(FileConversionTest, NeedsUpdateFindsEitherDetectionPatternAnywhere) {
  struct Case {
    std::string content;
    bool needs;
  };
  // The fourth content has both a doubled backslash and the cookie call, yet needs nothing, as
  // neither search call is in it. In the last, 0x82 is a Shift-JIS lead byte that would take the
  // "i" as its second byte; the match goes by bytes and still counts.
  const Case cases[] = {
      {"", false},
      {"a\nb\nx.indexOf(\"\\\\\")", true},         // last line, no break
      {"x.lastIndexOf(\"\\\\\")\r\n", true},
      {"\"skeleton\\\\target.htm\"\nSetLessonItemCookie(name);\n", false},
      {"x.indexOf(\"/\")\n", false},
      {"\x82" "indexOf(\"\\\\\")", true},          // even on a second byte
  };
  for (const Case& c : cases) {
    WriteBytes(dir / "f.js", c.content);
    EXPECT_EQ(NeedsUpdate(dir / "f.js"), c.needs) << c.content;
  }
  EXPECT_THROW(NeedsUpdate(dir / "missing.js"), platform::IoError);
}

TEST_F(FileConversionTest, ConvertsAndKeepsOrRemovesTheBackup) {
  for (bool keep : {false, true}) {
    WriteBytes(dir / "Index.HTM", kOld);
    ASSERT_TRUE(ReferenceUpdateFile(dir / "Index.HTM", keep, CodePage::ShiftJis()));
    EXPECT_EQ(ReadBytes(dir / "Index.HTM"), kNew);
    if (keep) {
      EXPECT_EQ(ReadBytes(dir / "Index_v1_0_0.HTM"), kOld);
      EXPECT_EQ(Names(), (std::vector<std::string>{"Index.HTM", "Index_v1_0_0.HTM"}));
    } else {
      EXPECT_EQ(Names(), (std::vector<std::string>{"Index.HTM"}));
    }
    platform::RemoveFile(dir / "Index_v1_0_0.HTM");
  }
}

TEST_F(FileConversionTest, ExistingBackupNameGivesFalseAndTouchesNothing) {
  // The backup name must be free even when the backup is not to be kept. The list of names also
  // shows that no temporary is left.
  for (bool keep : {false, true}) {
    WriteBytes(dir / "a.js", kOld);
    WriteBytes(dir / "a_v1_0_0.js", "earlier backup");
    EXPECT_FALSE(ReferenceUpdateFile(dir / "a.js", keep, CodePage::ShiftJis()));
    EXPECT_EQ(ReadBytes(dir / "a.js"), kOld);
    EXPECT_EQ(ReadBytes(dir / "a_v1_0_0.js"), "earlier backup");
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.js", "a_v1_0_0.js"}));
  }
}

TEST_F(FileConversionTest, ReadOnlyFileIsConvertedAndItsReadOnlyBackupStays) {
  WriteBytes(dir / "ro.js", kOld);
  ASSERT_TRUE(platform::SetAttributes(dir / "ro.js", platform::kAttrReadOnly).ok());
  // The backup is not asked for, but Windows refuses to delete a read-only file, so it stays, and
  // the conversion still counts as done. The read-only attribute stays with the old content and is
  // not passed to the new file.
  ASSERT_TRUE(ReferenceUpdateFile(dir / "ro.js", false, CodePage::ShiftJis()));
  EXPECT_EQ(ReadBytes(dir / "ro.js"), kNew);
  EXPECT_EQ(platform::GetAttributes(dir / "ro.js") & platform::kAttrReadOnly, 0u);
  EXPECT_NE(platform::GetAttributes(dir / "ro_v1_0_0.js") & platform::kAttrReadOnly, 0u);
  EXPECT_EQ(ReadBytes(dir / "ro_v1_0_0.js"), kOld);
}

TEST_F(FileConversionTest, TemporaryNameTakenByAFolderFailsTheFileAndChangesNothing) {
  WriteBytes(dir / "a.js", kOld);
  // A folder under the temporary's name keeps a file from being created there. The result is
  // false, not an exception, and the list of names shows that no backup was made.
  ASSERT_TRUE(platform::CreateFolder(engine::TemporaryNameOf(dir / "a.js")).ok());
  EXPECT_FALSE(ReferenceUpdateFile(dir / "a.js", false, CodePage::ShiftJis()));
  EXPECT_EQ(ReadBytes(dir / "a.js"), kOld);
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.js", "a.js.nbrtmp"}));
}

TEST_F(FileConversionTest, MissingFileRaisesAndCreatesNothing) {
  // Caught by hand rather than with EXPECT_THROW, because the paths that the error carries are
  // checked too.
  try {
    ReferenceUpdateFile(dir / "gone.js", false, CodePage::ShiftJis());
    ADD_FAILURE() << "no I/O error";
  } catch (const platform::IoError& error) {
    EXPECT_EQ(error.path(), dir / "gone.js");
    EXPECT_TRUE(error.temporary().empty());  // the course file's own fault
  }
  EXPECT_TRUE(Names().empty());
}

TEST_F(FileConversionTest, RecoveryOfALeftoverTemporary) {
  // Stopped before the renames: the original is there, the temporary goes.
  WriteBytes(dir / "a.js", kOld);
  // The unfinished content must not matter: a.js exists, so the temporary is dropped unread into
  // it.
  WriteBytes(engine::TemporaryNameOf(dir / "a.js"), "half");
  engine::RecoverTemporary(engine::TemporaryNameOf(dir / "a.js"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.js"}));
  EXPECT_EQ(ReadBytes(dir / "a.js"), kOld);
  // Stopped between the renames: the temporary takes the missing name.
  WriteBytes(dir / "b_v1_0_0.js", kOld);
  // Here b.js is missing and its old content is under the backup name, so the temporary holds the
  // finished conversion and must not be deleted.
  WriteBytes(engine::TemporaryNameOf(dir / "b.js"), kNew);
  engine::RecoverTemporary(engine::TemporaryNameOf(dir / "b.js"));
  EXPECT_EQ(ReadBytes(dir / "b.js"), kNew);
  EXPECT_FALSE(Exists(engine::TemporaryNameOf(dir / "b.js")));
}

}  // namespace
