/*
 * Exercises the recognition of an install folder and the reading, replacing, keeping and restoring
 * of its version marker ver.txt, with real files on disk. The fixture tests build what they need
 * inside `dir`, a temporary folder, while the last test needs the root of drive C: and skips if a
 * marker name is already taken there. kMarkers is the shared list of names that must be present.
 * The folder check answers a missing folder with false, whereas reading or writing the version in
 * one raises platform::IoError.
 */
#include "install/install_folder.h"

#include <gtest/gtest.h>

#include "engine/course_names.h"
#include "platform/files.h"
#include "platform/io_error.h"
#include "platform/path.h"
#include "platform/temporary_file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

using install::CheckInstallFolder;
using install::IsOldVersion;
using install::WriteNewVersion;
using nbrtest::ReadBytes;
using nbrtest::WriteBytes;

// ver.txt has to stay first: the default-place test starts its loop at index 1 to leave out
// exactly that marker.
const char* kMarkers[] = {"ver.txt", "cookie.js", "default.htm", "finished.htm", "setting.htm", "nbr.css"};

class InstallFolderTest : public nbrtest::TempFolderTest {};

TEST_F(InstallFolderTest, AllSixMarkerFilesMustExistAsFiles) {
  for (std::size_t missing = 0; missing < std::size(kMarkers); ++missing) {
    // A fresh folder per round keeps the rounds apart, so exactly one name is missing each time.
    nbrtest::TempFolder folder;
    for (std::size_t i = 0; i < std::size(kMarkers); ++i) {
      if (i != missing) WriteBytes(folder / kMarkers[i], "");
    }
    EXPECT_FALSE(CheckInstallFolder(folder.path())) << "without " << kMarkers[missing];
    // The name now exists, but as a folder, so a check for mere existence would wrongly pass here.
    ASSERT_TRUE(platform::CreateFolder(folder / kMarkers[missing]).ok());
    EXPECT_FALSE(CheckInstallFolder(folder.path())) << kMarkers[missing] << " as a folder";
  }
  for (const char* name : kMarkers) WriteBytes(dir / name, "");
  EXPECT_TRUE(CheckInstallFolder(dir.path()));
  EXPECT_FALSE(CheckInstallFolder(dir / "missing"));
}

TEST_F(InstallFolderTest, FirstLineOfVersionMarker) {
  struct Case {
    std::string content;
    bool old;
  };
  // Only the first line counts, and it must match exactly. "1.0.1\r\n1.0.2\r\n" is old because its
  // second line is ignored, while "1.0.1\r" is not, since a CR without an LF stays part of the
  // line.
  const Case cases[] = {
      {"1.0.0", true},        {"1.0.1", true},          {"1.0.1\r\n1.0.2\r\n", true},
      {"1.0.0\nx", true},     {"1.0.2", false},         {"", false},
      {" 1.0.1", false},      {"1.0.1 ", false},        {"1.0.1\r", false},
      {"1.0.10", false},      {"1.0", false},           {"\n1.0.1", false},
      {"1.0.1\rx", false},    {"v1.0.0", false},
      // Shorter than a version: only the bytes read may be looked at (a
      // read past them shows under valgrind in an unoptimised build).
      {"1.0.", false},        {"\n", false},           {"1", false},
  };
  for (const Case& c : cases) {
    WriteBytes(dir / "ver.txt", c.content);
    EXPECT_EQ(IsOldVersion(dir.path()), c.old) << '"' << c.content << '"';
    // compare() clamps its length to the content, so texts shorter than the pattern, even the
    // empty one, simply compare unequal. In the table only "1.0.2" comes out as new; the forms
    // with a line end follow in the next loop.
    const bool isNew = c.content == "1.0.2" || c.content.compare(0, 6, "1.0.2\n") == 0 ||
                       c.content.compare(0, 7, "1.0.2\r\n") == 0;
    EXPECT_EQ(install::IsNewVersion(dir.path()), isNew) << '"' << c.content << '"';
  }
  for (const char* text : {"1.0.2\r\n", "1.0.2\nx"}) {
    WriteBytes(dir / "ver.txt", text);
    EXPECT_TRUE(install::IsNewVersion(dir.path())) << text;
  }
  EXPECT_THROW(IsOldVersion(dir / "missing"), platform::IoError);
}

// The old text kept beside ver.txt for an undo, and put back: the first
// copy is kept through later runs; a marker past 64 KiB is not copied.
TEST_F(InstallFolderTest, OldVersionKeptAndPutBack) {
  const std::string copy = dir / install::kVersionBackupName;
  EXPECT_FALSE(install::RestoreOldVersion(dir.path()));
  WriteBytes(dir / "ver.txt", "1.0.0\r\n");
  install::KeepOldVersion(dir.path());
  WriteNewVersion(dir.path());
  // ver.txt holds the new version by now. Copying it again would overwrite the kept "1.0.0\r\n"
  // and leave nothing to go back to.
  install::KeepOldVersion(dir.path());
  EXPECT_EQ(ReadBytes(copy), "1.0.0\r\n");
  EXPECT_TRUE(install::RestoreOldVersion(dir.path()));
  EXPECT_EQ(ReadBytes(dir / "ver.txt"), "1.0.0\r\n");
  EXPECT_FALSE(nbrtest::Exists(copy));
  EXPECT_FALSE(nbrtest::Exists(engine::TemporaryNameOf(copy)));

  // 7 bytes of version line plus 65,536 of filler make 65,543, just over the limit. The call then
  // returns without a copy and without an exception.
  WriteBytes(dir / "ver.txt", "1.0.0\r\n" + std::string(std::size_t(64) << 10, 'x'));
  install::KeepOldVersion(dir.path());
  EXPECT_FALSE(nbrtest::Exists(copy));
}

TEST_F(InstallFolderTest, NewVersionReplacesTheMarker) {
  WriteBytes(dir / "ver.txt", "1.0.1\r\nmore text\r\n");
  WriteNewVersion(dir.path());
  // The whole file is replaced, with no line end added and nothing of the longer old text left
  // behind.
  EXPECT_EQ(ReadBytes(dir / "ver.txt"), "1.0.2");
  EXPECT_FALSE(IsOldVersion(dir.path()));

  ASSERT_TRUE(platform::SetAttributes(dir / "ver.txt", platform::kAttrReadOnly).ok());
  EXPECT_THROW(WriteNewVersion(dir.path()), platform::IoError);
  platform::SetAttributes(dir / "ver.txt", 0);
  EXPECT_THROW(WriteNewVersion(dir / "missing"), platform::IoError);
}

TEST_F(InstallFolderTest, DefaultPlaceUnlessOnlyTheFolderFor32BitProgramsHoldsTheCourse) {
  // A course at the real default place would win over the folder passed in, so the last
  // expectation could not hold.
  if (CheckInstallFolder(install::kDefaultInstallFolder)) GTEST_SKIP() << "a course is at the default place";
  EXPECT_EQ(install::DefaultInstallFolder(""), install::kDefaultInstallFolder);
  EXPECT_EQ(install::DefaultInstallFolder(dir.path()), install::kDefaultInstallFolder);  // no NBR there
  ASSERT_TRUE(platform::CreateFolder(dir / "NBR").ok());
  for (std::size_t i = 1; i < std::size(kMarkers); ++i) WriteBytes(dir / ("NBR\\" + std::string(kMarkers[i])), "");
  EXPECT_EQ(install::DefaultInstallFolder(dir.path()), install::kDefaultInstallFolder);  // no ver.txt
  WriteBytes(dir / "NBR\\ver.txt", "1.0.1");
  EXPECT_EQ(install::DefaultInstallFolder(dir.path()), dir / "NBR");
}

TEST(InstallFolderAtDriveRoot, MarkerPathsCarryTwoSeparators) {
  // The join is plain: a drive root gives "C:\\ver.txt", which Windows
  // resolves like "C:\ver.txt".
  EXPECT_EQ(platform::JoinPath("C:\\", "ver.txt"), "C:\\\\ver.txt");
  if (platform::GetAttributes("C:\\\\windows") == platform::kNoSuchFile) GTEST_SKIP() << "no drive C:";
  // The test writes and later deletes these names, so it must not run where one of them already
  // belongs to something else.
  for (const char* name : kMarkers) {
    if (platform::GetAttributes(std::string("C:\\") + name) != platform::kNoSuchFile) {
      GTEST_SKIP() << "C:\\" << name << " exists already";
    }
  }
  // The six marker files at the root of drive C: (of the test's own Wine
  // prefix), made and removed by the test; the last one is made a folder.
  for (const char* name : kMarkers) WriteBytes(std::string("C:\\") + name, "");
  EXPECT_TRUE(CheckInstallFolder("C:\\"));
  platform::RemoveFile("C:\\nbr.css");
  platform::CreateFolder("C:\\nbr.css");
  EXPECT_FALSE(CheckInstallFolder("C:\\"));
  platform::RemoveFolder("C:\\nbr.css");
  // nbr.css is already gone here, so its RemoveFile just fails and the status is ignored.
  for (const char* name : kMarkers) platform::RemoveFile(std::string("C:\\") + name);
}

}  // namespace
