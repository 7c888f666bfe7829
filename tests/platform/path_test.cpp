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

TEST(EntryNames, WhichListedNamesTheCallsReach) {
  struct Case {
    const char* name;
    bool reached;
  };
  const Case cases[] = {
      {"a.js", true},     {"a b.js", true},   {".htm", true},     {"f?.js", false},   {"g*.js", false},
      {"h<.js", false},   {"i>.js", false},   {"j|.js", false},   {"k\".js", false}, {"tab\t.js", false},
      {"u.dir.", false},  {"v dir ", false},  {"t.js.", false},   {"con.js", false},  {"a:b", false},
      {"\\x.js", false}, {"...", false},
      // A second byte 0x7C is no "|" under code page 932 (83 7C is a katakana).
      {"\x83\x7C.js", true},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::IsReachableName(c.name, CodePage::ShiftJis()), c.reached) << c.name;
  EXPECT_FALSE(platform::IsReachableName("\x83\x7C.js", CodePage::SingleByte()));
}

// Folded as Windows compares names: ASCII letters and, under code page
// 932, the double-byte letters with a case; a second byte that is an ASCII
// letter is no letter ("\x83\x61", a katakana, stays apart from "\x83\x41").
TEST(EntryNames, NamesFoldedAsWindowsComparesThem) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"Case.js", "case.js", true},
      {"x.js", "X.JS", true},
      {"a_v1_0_0.js", "A_V1_0_0.JS", true},
      {"a.js", "b.js", false},
      {"\x82\x81.js", "\x82\x60.js", true},   // full-width a, A
      {"\x83\xBF.js", "\x83\x9F.js", true},   // Greek alpha
      {"\x84\x70.js", "\x84\x40.js", true},   // Cyrillic a
      {"\x84\x91.js", "\x84\x60.js", true},   // Cyrillic ya
      {"\xFA\x40.js", "\x87\x54.js", true},   // Roman numeral one, small and capital
      {"\xEE\xEF.js", "\x87\x54.js", true},
      {"\xFA\x4A.js", "\x87\x54.js", true},   // the capital's second spelling
      {"\x83\x61.js", "\x83\x41.js", false},  // katakana: a second byte is no letter
      {"\x82\xA0.js", "\x82\x7F.js", false},  // hiragana
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::FoldedName(c.a, CodePage::ShiftJis()) == platform::FoldedName(c.b, CodePage::ShiftJis()),
              c.same)
        << c.a << " " << c.b;
  }
  // A single-byte code page folds ASCII letters only.
  EXPECT_EQ(platform::FoldedName("\x83\x61" "b", CodePage::SingleByte()), "\x83\x41" "B");
}

TEST(ListedFolder, DriveAndEmptyFoldersListTheirRoot) {
  EXPECT_EQ(platform::ListedFolderOf("C:\\NBR"), "C:\\NBR");
  EXPECT_EQ(platform::ListedFolderOf("C:\\"), "C:\\");
  EXPECT_EQ(platform::ListedFolderOf("C:"), "C:\\");
  EXPECT_EQ(platform::ListedFolderOf(""), "\\");
}

}  // namespace
