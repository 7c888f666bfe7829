#include "platform/path.h"

#include <gtest/gtest.h>

namespace {

using platform::CodePage;
using platform::InstallFolderOf;

TEST(InstallFolder, TableOfPaths) {
  struct Case {
    const char* path;
    const char* sjis;        // under code page 932
    const char* singleByte;  // under a single-byte code page
  };
  const Case cases[] = {
      {"C:\\Program Files\\NBR\\default.htm", "C:\\Program Files\\NBR", "C:\\Program Files\\NBR"},
      {"C:\\default.htm", "C:\\", "C:\\"},
      {"C:default.htm", "C:", "C:"},
      {"default.htm", "", ""},
      {"", "", ""},
      {"\\\\server\\share\\default.htm", "\\\\server\\share", "\\\\server\\share"},
      {"C:\\\\default.htm", "C:\\\\", "C:\\\\"},
      // 表 is 95 5C: its second byte is no separator under code page 932.
      {"C:\\\x95\x5C\\default.htm", "C:\\\x95\x5C", "C:\\\x95\x5C\\"},
      {"C:\\\x95\x5C" "default.htm", "C:\\", "C:\\\x95"},
      {"C:\\x\x95\x5C" "default.htm", "C:\\", "C:\\x\x95"},
      {"\x95\x5C" "default.htm", "", "\x95"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InstallFolderOf(c.path, CodePage::ShiftJis()), c.sjis) << c.path;
    EXPECT_EQ(InstallFolderOf(c.path, CodePage::SingleByte()), c.singleByte) << c.path;
  }
}

TEST(InstallFolder, SeparatorAfterDoubleByteCharacterIsDropped) {
  // The character before the final "\" is 表, not a "\", even though its
  // second byte is 0x5C.
  EXPECT_EQ(InstallFolderOf("C:\\\x95\x5C\\x", CodePage::ShiftJis()), "C:\\\x95\x5C");
  EXPECT_EQ(InstallFolderOf("C:\\\x95\x5C\\x", CodePage::SingleByte()), "C:\\\x95\x5C\\");
}

TEST(JoinPath, IsPlainConcatenation) {
  EXPECT_EQ(platform::JoinPath("C:\\NBR", "a.js"), "C:\\NBR\\a.js");
  EXPECT_EQ(platform::JoinPath("C:\\", "ver.txt"), "C:\\\\ver.txt");
  EXPECT_EQ(platform::JoinPath("", "x"), "\\x");
}

TEST(EntryNames, WhichNamesNameOneEntry) {
  struct Case {
    const char* name;
    bool sjis;        // under code page 932
    bool singleByte;  // under a single-byte code page
  };
  const Case cases[] = {
      {"a.js", true, true},
      {"", false, false},
      {".", false, false},
      {"..", false, false},
      {"...", true, true},
      {"\\..\\..\\x.js", false, false},
      {"a\\b", false, false},
      {"a/b", false, false},
      {"a:b.js", false, false},
      {"C:", false, false},
      // 表 (95 5C) and ソ (83 5C): the 0x5C is a second byte under code page 932.
      {"\x95\x5C.js", true, false},
      {"\x83\x5C\x83\x5C", true, false},
      {"\x83\x5C\\x", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::IsSingleName(c.name, CodePage::ShiftJis()), c.sjis) << c.name;
    EXPECT_EQ(platform::IsSingleName(c.name, CodePage::SingleByte()), c.singleByte) << c.name;
  }
}

TEST(EntryNames, DeviceNamesAsTheAnsiCallsParseThem) {
  for (const char* name : {"con", "CON.js", "aux.htm", "Nul.js", "prn.x.js", "com1.js", "COM9", "lpt1.htm",
                           "con .js", "nul  .htm", "aux:stream", "con."}) {
    EXPECT_TRUE(platform::IsDeviceName(name)) << name;
  }
  for (const char* name : {"cons.js", "xcon.js", "com0.js", "com10.js", "lpt.js", "a.con", " con.js", "co n.js",
                           "", ".js", "conin.js"}) {
    EXPECT_FALSE(platform::IsDeviceName(name)) << name;
  }
}

TEST(ListedFolder, DriveAndEmptyFoldersListTheirRoot) {
  EXPECT_EQ(platform::ListedFolderOf("C:\\NBR"), "C:\\NBR");
  EXPECT_EQ(platform::ListedFolderOf("C:\\"), "C:\\");
  EXPECT_EQ(platform::ListedFolderOf("C:"), "C:\\");
  EXPECT_EQ(platform::ListedFolderOf(""), "\\");
}

}  // namespace
