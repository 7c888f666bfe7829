/*
 * Pins down the naming rules for course files, their backups and their temporaries, on strings
 * alone and without touching the disk. The backup and temporary names are built by one function
 * and then fed to the recognising ones, so that the two sides must agree. Lists of near misses
 * mark where each rule stops.
 */
#include "engine/course_names.h"

#include <gtest/gtest.h>

namespace {

using engine::BackupNameOf;
using engine::IsBackupName;
using engine::IsCourseFileName;
using engine::IsTemporaryName;
using engine::IsTreatedName;
using engine::OwnerOfTemporary;
using engine::TemporaryNameOf;

TEST(CourseNames, ExtensionFromTheLastDotInAnyAsciiCase) {
  for (const char* name : {"A.HTM", "b.Js", "c.js", ".htm", "a.min.js", "x.html.htm"}) {
    EXPECT_TRUE(IsCourseFileName(name)) << name;
  }
  // The whole extension must match: "c.html" and "d.jsp" merely begin with an accepted one, and
  // "js" has no dot.
  for (const char* name : {"c.html", "d.jsp", "e.css", "noext", "a.js.bak", "js", "a.js.nbrtmp", ""}) {
    EXPECT_FALSE(IsCourseFileName(name)) << name;
  }
}

TEST(BackupName, SuffixGoesBeforeTheExtensionInItsOwnCase) {
  EXPECT_EQ(BackupNameOf("C:\\NBR\\cookie.js"), "C:\\NBR\\cookie_v1_0_0.js");
  EXPECT_EQ(BackupNameOf("C:\\NBR\\Index.HTM"), "C:\\NBR\\Index_v1_0_0.HTM");
  EXPECT_EQ(BackupNameOf("C:\\NBR\\a.b.htm"), "C:\\NBR\\a.b_v1_0_0.htm");
  // The dot in the folder "N.BR" starts no extension, so the suffix goes at the very end.
  EXPECT_EQ(BackupNameOf("C:\\N.BR\\noext"), "C:\\N.BR\\noext_v1_0_0");
  EXPECT_EQ(BackupNameOf("C:\\NBR\\.htm"), "C:\\NBR\\_v1_0_0.htm");
}

TEST(BackupName, IsRecognisedByTheStemBeforeTheLastDot) {
  // Each course file's backup is a backup's name, and never treated; the
  // course file itself is not one.
  for (const char* name : {"cookie.js", "Index.HTM", "a.min.js", "a_v1_0_0.min.js", ".htm"}) {
    // For ".htm" the stem is empty and the backup is "_v1_0_0.htm", which must still be
    // recognised.
    const std::string backup = BackupNameOf(name);
    EXPECT_TRUE(IsBackupName(backup)) << backup;
    EXPECT_FALSE(IsTreatedName(backup)) << backup;
    EXPECT_FALSE(IsBackupName(name)) << name;
    EXPECT_TRUE(IsTreatedName(name)) << name;
  }
  EXPECT_EQ(BackupNameOf("a.min.js"), "a.min_v1_0_0.js");
  EXPECT_TRUE(IsBackupName("a.min_v1_0_0.js"));
  EXPECT_FALSE(IsBackupName("a_v1_0_0.min.js"));  // a user's file, treated
  EXPECT_EQ(BackupNameOf("a_v1_0_0.min.js"), "a_v1_0_0.min_v1_0_0.js");
  // In turn: no extension (twice), a capital V, a character after the suffix, and no leading
  // underscore.
  for (const char* name : {"_v1_0_0", "a_v1_0_0", "a_V1_0_0.js", "a_v1_0_0x.js", "v1_0_0.js"}) {
    EXPECT_FALSE(IsBackupName(name)) << name;
  }
}

TEST(TemporaryName, OnlyACourseFilesTemporaryIsOne) {
  const std::string path = "C:\\NBR\\lesson\\a.min.js";
  const std::string temporary = TemporaryNameOf(path);
  EXPECT_EQ(temporary, path + std::string(engine::kTemporarySuffix));
  EXPECT_EQ(OwnerOfTemporary(temporary), path);
  // The recogniser is given the bare name, "a.min.js.nbrtmp", cut after the last backslash.
  EXPECT_TRUE(IsTemporaryName(temporary.substr(temporary.find_last_of('\\') + 1)));
  for (const char* name : {"a.js", "Index.HTM", ".htm", "a_v1_0_0.min.js"}) {
    EXPECT_TRUE(IsTemporaryName(TemporaryNameOf(name))) << name;
  }
  // A user's own files that happen to end in the suffix are not ours; nor
  // is a temporary of a backup, which no conversion writes.
  for (const char* name : {"notes.txt.nbrtmp", ".nbrtmp", "a.nbrtmp", "a_v1_0_0.js.nbrtmp", "a.js.NBRTMP",
                           "a.js.nbrtmp.js", "a.js"}) {
    EXPECT_FALSE(IsTemporaryName(name)) << name;
  }
}

}  // namespace
