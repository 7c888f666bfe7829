#include "engine/stream_converter.h"

#include <gtest/gtest.h>
#include <random>

#include "tests/support/reference_conversion.h"

namespace {

using engine::DetectionScanner;
using engine::StreamConverter;
using platform::CodePage;

const std::string kOld1 = "indexOf(\"\\\\\")";
const std::string kNew1 = "indexOf(\"/\")";
const std::string kOld2 = "lastIndexOf(\"\\\\\")";
const std::string kNew2 = "lastIndexOf(\"/\")";
const std::string kOld3 = "\"skeleton\\\\target.htm\"";
const std::string kNew3 = "\"skeleton/target.htm\"";
const std::string kOld4 = "SetLessonItemCookie(name);";
const std::string kNew4 = "SetLessonItemCookie(name.replace(/\\\\/,\"/\"));";

// Converts `text` feeding chunks of the given sizes in turn (the last size
// repeats).
std::string Convert(const std::string& text, const CodePage& page, std::vector<std::size_t> sizes) {
  StreamConverter converter(page);
  std::string out;
  std::size_t at = 0;
  for (std::size_t i = 0; at < text.size(); ++i) {
    const std::size_t size = std::min(sizes[std::min(i, sizes.size() - 1)], text.size() - at);
    converter.Feed(text.data() + at, size, out);
    at += size;
  }
  converter.Finish(out);
  return out;
}

bool Detect(const std::string& text, std::size_t chunk) {
  DetectionScanner scanner;
  for (std::size_t at = 0; at < text.size(); at += chunk) {
    if (scanner.Feed(text.data() + at, std::min(chunk, text.size() - at))) return true;
  }
  return scanner.found();
}

TEST(StreamConverter, HandWrittenCases) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"", ""},
      {"a", "a\r\n"},
      {"a\n", "a\r\n"},
      {"a\r\n", "a\r\n"},
      {"a\rb\n", "a\rb\r\n"},              // a lone CR is kept
      {"x\r", "x\r\r\n"},                  // ... also at the end of the text
      {std::string("n\0\x1Az", 4), std::string("n\0\x1Az\r\n", 6)},
      {"\n\n", "\r\n\r\n"},
      {"p=s." + kOld1 + ";", "p=s." + kNew1 + ";\r\n"},
      {kOld2, kNew2 + "\r\n"},             // row 1 leaves lastIndexOf alone
      {kOld3 + kOld4 + kOld1 + kOld2, kNew3 + kNew4 + kNew1 + kNew2 + "\r\n"},
      {kOld1 + kOld1 + "\n" + kOld1, kNew1 + kNew1 + "\r\n" + kNew1 + "\r\n"},
      // Occurrences do not overlap: the search goes on behind a replacement.
      {"\"skeleton\\\\target.htm\"skeleton\\\\target.htm\"", kNew3 + "skeleton\\\\target.htm\"\r\n"},
      {"indexOf(\"\\\")", "indexOf(\"\\\")\r\n"},  // one backslash only
      {"IndexOf(\"\\\\\")", "IndexOf(\"\\\\\")\r\n"},  // letter case counts
  };
  for (const Case& c : cases) {
    for (std::size_t chunk : {std::size_t(1), std::size_t(3), std::size_t(1 << 16)}) {
      EXPECT_EQ(Convert(c.in, CodePage::ShiftJis(), {chunk}), c.out) << c.in << " in chunks of " << chunk;
    }
  }
}

TEST(StreamConverter, PatternAroundChunkBoundaries) {
  const std::size_t chunk = 64;
  for (const std::string* pattern : {&kOld1, &kOld2, &kOld3, &kOld4}) {
    for (std::size_t at : {chunk - 1, chunk, chunk + 1, chunk - pattern->size() / 2, 2 * chunk - pattern->size()}) {
      const std::string text = std::string(at, 'x') + *pattern + "yz";
      EXPECT_EQ(Convert(text, CodePage::ShiftJis(), {chunk}), nbrtest::ReferenceConvert(text, CodePage::ShiftJis()))
          << *pattern << " at " << at;
      EXPECT_TRUE(Detect(text, chunk) == (pattern == &kOld1 || pattern == &kOld2));
    }
  }
}

TEST(StreamConverter, MatchOnSecondByteOfDoubleByteCharacterIsNotTaken) {
  // 82 69 is one character; its second byte 0x69 is "i" of "indexOf".
  const std::string text = "\x82" + kOld1;
  EXPECT_EQ(Convert(text, CodePage::ShiftJis(), {1 << 16}), text + "\r\n");
  EXPECT_EQ(Convert(text, CodePage::SingleByte(), {1 << 16}), "\x82" + kNew1 + "\r\n");
  EXPECT_TRUE(Detect(text, 1 << 16));  // detection makes no such distinction
  // Two double-byte characters before: the pattern starts a character.
  const std::string even = "\x82\x69\x82\x69" + kOld1;
  EXPECT_EQ(Convert(even, CodePage::ShiftJis(), {1}), "\x82\x69\x82\x69" + kNew1 + "\r\n");
  // A double-byte character split across chunks before the pattern.
  const std::string split = std::string(63, 'a') + "\x95\x5C" + kOld4;
  EXPECT_EQ(Convert(split, CodePage::ShiftJis(), {64}), std::string(63, 'a') + "\x95\x5C" + kNew4 + "\r\n");
  // The line start resets the double-byte state.
  EXPECT_EQ(Convert("\x82\n" + kOld1, CodePage::ShiftJis(), {2}), "\x82\r\n" + kNew1 + "\r\n");
}

TEST(StreamConverter, ConvertingTwiceChangesNothing) {
  const std::string text = "a\n" + kOld1 + kOld2 + "\r\n" + kOld3 + "\n" + kOld4;
  const std::string once = Convert(text, CodePage::ShiftJis(), {7});
  EXPECT_EQ(Convert(once, CodePage::ShiftJis(), {7}), once);
  EXPECT_FALSE(Detect(once, 7));
}

// Random text built from the pieces that matter.
std::string RandomText(std::mt19937& rng, std::size_t pieces) {
  static const std::vector<std::string> kPieces = {
      kOld1, kOld2, kOld3, kOld4, kNew4, "a", "x = 1;", " ", "\n", "\r\n", "\r", std::string(1, '\0'),
      "\x1A", "\\", "\\\\", "\"", "index", "Of(", "\x82\x69", "\x95\x5C", "\x82", "\x95", "\x81\x81",
      "\xE0", "ndexOf(\"\\\\\")", "astIndexOf(\"\\\\\")", "skeleton\\\\target.htm\"", "etLessonItemCookie(name);",
      "\xA0", "\xFF"};
  std::string text;
  std::uniform_int_distribution<std::size_t> pick(0, kPieces.size() - 1);
  for (std::size_t i = 0; i < pieces; ++i) text += kPieces[pick(rng)];
  return text;
}

TEST(StreamConverter, MatchesTheReferenceOnRandomTextAndChunks) {
  std::mt19937 rng(20261215);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = RandomText(rng, rng() % 60);
    std::vector<std::size_t> sizes;
    for (int i = 0; i < 8; ++i) sizes.push_back(1 + rng() % (round % 3 == 0 ? 4 : 40));
    for (const CodePage& page : {CodePage::ShiftJis(), CodePage::SingleByte()}) {
      ASSERT_EQ(Convert(text, page, sizes), nbrtest::ReferenceConvert(text, page))
          << "round " << round << " double-byte " << page.IsDoubleByte();
    }
    ASSERT_EQ(Detect(text, sizes[0]), nbrtest::ReferenceNeedsUpdate(text)) << "round " << round;
  }
}

}  // namespace
