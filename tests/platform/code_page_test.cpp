#include "platform/code_page.h"

#include <gtest/gtest.h>

namespace {

using platform::CodePage;

TEST(CodePage, ShiftJisLeadBytes) {
  const CodePage sjis = CodePage::ShiftJis();
  EXPECT_FALSE(sjis.IsLeadByte(0x80));
  EXPECT_TRUE(sjis.IsLeadByte(0x81));
  EXPECT_TRUE(sjis.IsLeadByte(0x95));
  EXPECT_TRUE(sjis.IsLeadByte(0x9F));
  EXPECT_FALSE(sjis.IsLeadByte(0xA0));  // half-width katakana are single bytes
  EXPECT_FALSE(sjis.IsLeadByte(0xDF));
  EXPECT_TRUE(sjis.IsLeadByte(0xE0));
  EXPECT_TRUE(sjis.IsLeadByte(0xFC));
  EXPECT_FALSE(sjis.IsLeadByte(0xFD));
  EXPECT_FALSE(sjis.IsLeadByte('\\'));
  for (int b = 0; b < 256; ++b) EXPECT_FALSE(CodePage::SingleByte().IsLeadByte(static_cast<unsigned char>(b)));
}

TEST(CodePage, StartsCharacterCountsTheRunOfLeadBytesBefore) {
  struct Case {
    const char* text;
    std::size_t pos;
    bool sjis;
  };
  const Case cases[] = {
      {"ab\\", 2, true},              // after ASCII
      {"\x95\x5C", 1, false},         // 表: 0x5C is its second byte
      {"\x95\x5C\x5C", 2, true},      // 表 then "\"
      {"\x82\x69\x82\x69x", 4, true}, // two characters, then x
      {"\x82\x82\x82", 2, true},      // second byte may itself be a lead byte
      {"\x82\x82\x82", 1, false},
      {"\xE0\x95\x5C", 2, true},      // E0 95 is one character, then "\"
  };
  const CodePage sjis = CodePage::ShiftJis();
  for (const Case& c : cases) {
    EXPECT_EQ(sjis.StartsCharacter(c.text, c.pos), c.sjis) << c.text << " at " << c.pos;
    EXPECT_TRUE(CodePage::SingleByte().StartsCharacter(c.text, c.pos));
  }
}

TEST(CodePage, LeadRunsGoOnBeforeTheText) {
  struct Case {
    const char* text;
    std::size_t pos;
    bool oddBefore, odd;
  };
  const Case cases[] = {
      {"ab", 0, true, true},             // the text starts on a second byte
      {"ab", 1, true, false},            // ... "a" ends that character
      {"\x82\x82x", 2, false, false},  // an even run
      {"\x82\x82x", 2, true, true},    // the run before makes it odd
      {"\x82x\x82", 1, true, false},   // the first 0x82 is a second byte, so "x" starts one
  };
  const CodePage sjis = CodePage::ShiftJis();
  for (const Case& c : cases) {
    EXPECT_EQ(sjis.OddLeadRunBefore(c.text, c.pos, c.oddBefore), c.odd) << c.text << " at " << c.pos;
  }
}

}  // namespace
