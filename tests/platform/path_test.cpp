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

}  // namespace
