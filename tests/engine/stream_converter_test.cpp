#include "engine/stream_converter.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "engine/byte_search.h"
#include "engine/file_conversion.h"
#include "engine/patterns.h"
#include "engine/scratch_buffer.h"
#include "platform/io_error.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/support/reference_conversion.h"

namespace {

using engine::DetectionScanner;
using engine::SearchKernel;
using engine::StreamConverter;
using platform::CodePage;
using nbrtest::kReferenceRows;

const std::string& kOld1 = kReferenceRows[0].searched;
const std::string& kNew1 = kReferenceRows[0].replacement;
const std::string& kOld2 = kReferenceRows[1].searched;
const std::string& kNew2 = kReferenceRows[1].replacement;
const std::string& kOld3 = kReferenceRows[2].searched;
const std::string& kNew3 = kReferenceRows[2].replacement;
const std::string& kOld4 = kReferenceRows[3].searched;
const std::string& kNew4 = kReferenceRows[3].replacement;

const std::size_t kChunkSizes[] = {1, 3, std::size_t(64) << 10};

// Converts `text` feeding chunks of the given sizes in turn (the last size
// repeats): once giving out every byte it can, once in write units of a few
// bytes, and once so in two sets of buffers taken in turn from the second
// chunk on (as the read-ahead takes them). After each chunk, checks that
// what is given out is whole write units, no prefix of anything but the
// reference's output, and that only a short tail and less than a unit are
// held; at the end, that all three agree and changed() tells whether the
// output differs from `text`.
std::string Convert(const std::string& text, const CodePage& page, std::vector<std::size_t> sizes) {
  const std::string expected = nbrtest::ReferenceConvert(text, page);
  struct Way {
    std::size_t unit;
    bool alternating;
  };
  std::string first;
  for (const Way way : {Way{1, false}, Way{5, false}, Way{5, true}}) {
    StreamConverter converter(page, way.unit);
    std::string out;
    std::size_t at = 0;
    for (std::size_t i = 0; at < text.size(); ++i) {
      if (way.alternating && i == 1) converter.Alternate(*std::max_element(sizes.begin(), sizes.end()));
      const std::size_t size = std::min(sizes[std::min(i, sizes.size() - 1)], text.size() - at);
      converter.Feed(text.data() + at, size, out);
      at += size;
      EXPECT_EQ(out.size() % way.unit, 0u) << "no whole write units after " << at << " bytes";
      EXPECT_GE(out.size() + way.unit - 1, nbrtest::ReferenceLeastOutput(at))
          << "holds back too much after " << at << " bytes";
    }
    converter.Finish(out);
    EXPECT_EQ(converter.changed(), out != text) << "changed() after " << text;
    if (way.unit == 1) {
      first = out;
    } else {
      EXPECT_EQ(out, first) << "write units of " << way.unit << (way.alternating ? ", alternating," : "")
                            << " change the output of " << text;
    }
  }
  return first;
}

bool Detect(const std::string& text, std::size_t chunk) {
  DetectionScanner scanner;
  for (std::size_t at = 0; at < text.size(); at += chunk) {
    if (scanner.Feed(text.data() + at, std::min(chunk, text.size() - at))) return true;
  }
  return scanner.found();
}

std::string Repeat(std::size_t n, char c) { return std::string(n, c); }

// Checks, on `rounds` random texts of a few kinds of byte each drawn from
// `alphabet`, that the line pass stops at exactly the stops of the probes
// derived from the pattern table, that the line ends it makes on the way are
// those of the text, and that the detection search stops where its probes
// say.
void ExpectSearchesStopWhereTheProbesSay(const std::string& alphabet, unsigned seed, int rounds) {
  using engine::kProbeSpan;
  using engine::kSearchBlock;
  using engine::StopsAt;
  using engine::patterns::kDetectionProbes;
  using engine::patterns::kRowProbes;
  std::mt19937 rng(seed);
  const std::size_t blocks = 9;
  // The byte before the text, the text, and what the line pass may read after it.
  std::string text(1 + blocks * kSearchBlock + kSearchBlock + kProbeSpan, 'x');
  std::string output(3 * text.size(), '\0');
  for (int round = 0; round < rounds; ++round) {
    // Few kinds of byte, so that each probe's bytes stand together often.
    const std::size_t kinds = 2 + round % 5;
    std::string bytes;
    for (std::size_t k = 0; k < kinds; ++k) bytes += alphabet[rng() % alphabet.size()];
    for (char& c : text) c = bytes[rng() % bytes.size()];
    const char* const data = text.data() + 1;
    // Ending inside the last block on odd rounds.
    const std::size_t end = blocks * kSearchBlock - (round % 2) * 7;
    engine::CopyState state;
    for (std::size_t from = 0;; ++from) {
      std::size_t expected = from;
      while (expected < end && !StopsAt(kRowProbes, data + expected)) ++expected;
      from = engine::EndLines(data, from, end, output.data(), state);
      ASSERT_EQ(from, expected) << "round " << round;
      if (from == end) break;
    }
    std::string ended;
    for (std::size_t i = 0; i < end; ++i) {
      if (data[i] == '\n' && text[i] != '\r') ended += '\r';  // text[i]: the byte before data[i]
      ended += data[i];
    }
    if (state.copied < end) {
      std::memcpy(output.data() + state.copied + state.shift, data + state.copied, end - state.copied);
    }
    ASSERT_EQ(output.substr(0, ended.size()), ended) << "round " << round;
    const std::size_t size = text.size();
    for (std::size_t from : {std::size_t(0), std::size_t(1), std::size_t(70)}) {
      std::size_t expected = from;
      for (; expected < size; ++expected) {
        char window[kProbeSpan];
        for (std::size_t k = 0; k < kProbeSpan; ++k) window[k] = expected + k < size ? text[expected + k] : '\0';
        if (StopsAt(kDetectionProbes, window)) break;
      }
      ASSERT_EQ(engine::FindDetectionStop(text.data(), from, size, size), expected) << "round " << round;
    }
  }
}

// Every test runs once per search kernel that this CPU can run.
class StreamConverterTest : public testing::TestWithParam<SearchKernel> {
 protected:
  void SetUp() override {
    widest_ = engine::ActiveSearchKernel();
    if (!engine::UseSearchKernel(GetParam())) GTEST_SKIP() << "this CPU cannot run the kernel";
  }
  void TearDown() override { engine::UseSearchKernel(widest_); }

 private:
  SearchKernel widest_ = SearchKernel::Scalar;
};

std::string KernelName(const testing::TestParamInfo<SearchKernel>& kernel) {
  switch (kernel.param) {
    case SearchKernel::Scalar: return "Scalar";
    case SearchKernel::Sse2: return "Sse2";
    case SearchKernel::Avx2: return "Avx2";
  }
  return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Kernels, StreamConverterTest,
                         testing::Values(SearchKernel::Scalar, SearchKernel::Sse2, SearchKernel::Avx2), KernelName);

TEST_P(StreamConverterTest, HandWrittenCases) {
  enum Page { Single, Sjis, Both };
  struct Case {
    std::string in;
    Page page;
    std::string out;
  };
  const Case cases[] = {
      {"", Both, ""},
      {"a", Both, "a\r\n"},
      {"a\n", Both, "a\r\n"},
      {"a\r\n", Both, "a\r\n"},
      {"a\rb\n", Both, "a\rb\r\n"},              // a lone CR is kept
      {"x\r", Both, "x\r\r\n"},                  // ... also at the end of the text
      {std::string("n\0\x1Az", 4), Both, std::string("n\0\x1Az\r\n", 6)},
      {"\n\n", Both, "\r\n\r\n"},
      {"p=s." + kOld1 + ";", Both, "p=s." + kNew1 + ";\r\n"},
      {kOld2, Both, kNew2 + "\r\n"},             // row 1 leaves lastIndexOf alone
      {kOld3 + kOld4 + kOld1 + kOld2, Both, kNew3 + kNew4 + kNew1 + kNew2 + "\r\n"},
      {kOld1 + kOld1 + "\n" + kOld1, Both, kNew1 + kNew1 + "\r\n" + kNew1 + "\r\n"},
      {kOld4 + "\r\n" + kOld4 + "\n", Both, kNew4 + "\r\n" + kNew4 + "\r\n"},
      // Occurrences do not overlap: the search goes on behind a replacement.
      {"\"skeleton\\\\target.htm\"skeleton\\\\target.htm\"", Both, kNew3 + "skeleton\\\\target.htm\"\r\n"},
      {"IndexOf(\"\\\\\")", Both, "IndexOf(\"\\\\\")\r\n"},  // letter case counts
      // Near misses: each differs from a row in one byte, the first or the last.
      {"indexOf(\"\\\")", Both, "indexOf(\"\\\")\r\n"},      // one backslash only
      {"s.indexOf(\"\\\\\", i)", Both, "s.indexOf(\"\\\\\", i)\r\n"},
      {"s.lastIndexOf(\"\\\\\", i)", Both, "s.lastIndexOf(\"\\\\\", i)\r\n"},
      {"SetLessonItemCookie(name)\n", Both, "SetLessonItemCookie(name)\r\n"},
      {"SetLessonItemCookie(name) ;", Both, "SetLessonItemCookie(name) ;\r\n"},
      {"etLessonItemCookie(name);", Both, "etLessonItemCookie(name);\r\n"},
      {"\"skeleton\\\\target.html\"", Both, "\"skeleton\\\\target.html\"\r\n"},
      {"skeleton\\\\target.htm\"", Both, "skeleton\\\\target.htm\"\r\n"},
      {"ndexOf(\"\\\\\")", Both, "ndexOf(\"\\\\\")\r\n"},
      // A match must start a character: 82 69 is one character, and its
      // second byte 0x69 is the "i" of "indexOf".
      {"\x82" + kOld1, Sjis, "\x82" + kOld1 + "\r\n"},
      {"\x82" + kOld1 + "\r\n\r\n", Sjis, "\x82" + kOld1 + "\r\n\r\n"},  // its own conversion
      {"\x82" + kOld1, Single, "\x82" + kNew1 + "\r\n"},
      {"\x82\x69\x82\x69" + kOld1, Sjis, "\x82\x69\x82\x69" + kNew1 + "\r\n"},
      {"\x82\x82\x82" + kOld1, Sjis, "\x82\x82\x82" + kOld1 + "\r\n"},  // a second byte may be a lead byte
      {"\x81\x81" + kOld3, Sjis, "\x81\x81" + kNew3 + "\r\n"},
      {"\x95\x5C" + kOld4, Sjis, "\x95\x5C" + kNew4 + "\r\n"},  // 表: its 0x5C is no backslash
      {Repeat(63, 'a') + "\x95\x5C" + kOld4, Sjis, Repeat(63, 'a') + "\x95\x5C" + kNew4 + "\r\n"},
      {"\x82\n" + kOld1, Sjis, "\x82\r\n" + kNew1 + "\r\n"},  // the line start resets the state
      // Decided long before the end: the lead byte is given out while the
      // match after it still waits, so the state must be carried.
      {Repeat(30, 'a') + "\x82" + kOld1 + Repeat(30, 'z'), Sjis,
       Repeat(30, 'a') + "\x82" + kOld1 + Repeat(30, 'z') + "\r\n"},
      {Repeat(30, 'a') + "\x82" + kOld1 + Repeat(30, 'z'), Single,
       Repeat(30, 'a') + "\x82" + kNew1 + Repeat(30, 'z') + "\r\n"},
      {Repeat(30, 'a') + "\x82\x82" + kOld2 + Repeat(30, 'z'), Sjis,
       Repeat(30, 'a') + "\x82\x82" + kNew2 + Repeat(30, 'z') + "\r\n"},
  };
  for (const Case& c : cases) {
    for (Page page : {Single, Sjis}) {
      if (c.page != Both && c.page != page) continue;
      const CodePage codePage = page == Sjis ? CodePage::ShiftJis() : CodePage::SingleByte();
      for (std::size_t chunk : kChunkSizes) {
        EXPECT_EQ(Convert(c.in, codePage, {chunk}), c.out)
            << c.in << " in chunks of " << chunk << (page == Sjis ? ", code page 932" : ", single-byte");
        EXPECT_EQ(Detect(c.in, chunk), nbrtest::ReferenceNeedsUpdate(c.in)) << c.in << " in chunks of " << chunk;
      }
    }
  }
}

TEST_P(StreamConverterTest, PatternAroundChunkAndBlockBoundaries) {
  for (const nbrtest::ReferenceRow& row : kReferenceRows) {
    for (std::size_t chunk : {std::size_t(64), std::size_t(4096)}) {
      // The text starts at the last byte of a chunk, at the next one's first
      // or second byte, halfway across, with exactly one byte in the next
      // chunk (what the carried tail must hold), at the end of the next
      // chunk, and at the end of a block inside a chunk.
      for (std::size_t at : {chunk - 1, chunk, chunk + 1, chunk - row.searched.size() / 2,
                             chunk + 1 - row.searched.size(), 2 * chunk - row.searched.size(),
                             chunk + 63 - row.searched.size()}) {
        for (const char* end : {"", "y", "yz\n"}) {
          const std::string text = std::string(at, 'x') + row.searched + end;
          EXPECT_EQ(Convert(text, CodePage::ShiftJis(), {chunk}), nbrtest::ReferenceConvert(text, CodePage::ShiftJis()))
              << row.searched << " at " << at;
          EXPECT_EQ(Detect(text, chunk), nbrtest::ReferenceNeedsUpdate(text)) << row.searched << " at " << at;
        }
      }
    }
  }
}

TEST_P(StreamConverterTest, ConvertingTwiceChangesNothing) {
  const std::string text = "a\n" + kOld1 + kOld2 + "\r\n" + kOld3 + "\n" + kOld4;
  const std::string once = Convert(text, CodePage::ShiftJis(), {7});
  EXPECT_EQ(Convert(once, CodePage::ShiftJis(), {7}), once);
  EXPECT_FALSE(Detect(once, 7));
}

// The pieces that matter, for random text: the bytes around which the
// converter decides, and for each row its texts and the near misses of its
// searched text (without its first or its last byte, with one more byte
// before its last, and its halves, which chance may join).
std::vector<std::string> Pieces() {
  std::vector<std::string> pieces = {"a", "x = 1;", " ", "\n", "\r\n", "\r", std::string(1, '\0'), "\x1A", "\\",
                                     "\\\\", "\"", "\x82\x69", "\x95\x5C", "\x82", "\x95", "\x81\x81", "\xE0",
                                     "\xA0", "\xFF", std::string(70, 'q')};
  for (const nbrtest::ReferenceRow& row : kReferenceRows) {
    const std::string& text = row.searched;
    const std::size_t half = text.size() / 2;
    for (std::string piece : {text, row.replacement, text.substr(1), text.substr(0, text.size() - 1),
                              text.substr(0, text.size() - 1) + "l" + text.back(), text.substr(0, half),
                              text.substr(half)}) {
      pieces.push_back(std::move(piece));
    }
  }
  return pieces;
}

std::string RandomText(std::mt19937& rng, std::size_t pieces) {
  static const std::vector<std::string> kPieces = Pieces();
  std::string text;
  std::uniform_int_distribution<std::size_t> pick(0, kPieces.size() - 1);
  for (std::size_t i = 0; i < pieces; ++i) text += kPieces[pick(rng)];
  return text;
}

TEST_P(StreamConverterTest, MatchesTheReferenceOnRandomTextAndChunks) {
  std::mt19937 rng(20261215);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = RandomText(rng, rng() % (round % 10 == 0 ? 400 : 60));
    std::vector<std::size_t> sizes;
    for (int i = 0; i < 8; ++i) sizes.push_back(1 + rng() % (round % 3 == 0 ? 4 : round % 3 == 1 ? 40 : 300));
    for (const CodePage& page : {CodePage::ShiftJis(), CodePage::SingleByte()}) {
      ASSERT_EQ(Convert(text, page, sizes), nbrtest::ReferenceConvert(text, page))
          << "round " << round << " double-byte " << page.IsDoubleByte();
    }
    ASSERT_EQ(Detect(text, sizes[0]), nbrtest::ReferenceNeedsUpdate(text)) << "round " << round;
  }
}

// Long texts in the engine's chunks: each chunk spans many batches of
// blocks, lines run across blocks and batches, and the output moves ahead
// of the input (CR LF) or falls behind it (shorter replacements).
TEST_P(StreamConverterTest, MatchesTheReferenceInLargeChunks) {
  std::mt19937 rng(20261217);
  for (int round = 0; round < 2; ++round) {
    const std::string text = RandomText(rng, 30000);
    for (std::size_t chunk : {engine::kChunkSize, std::size_t(64) << 10, std::size_t(4096 * 3 + 17)}) {
      ASSERT_EQ(Convert(text, CodePage::ShiftJis(), {chunk}), nbrtest::ReferenceConvert(text, CodePage::ShiftJis()))
          << "round " << round << " in chunks of " << chunk;
    }
  }
}

// The kernels' line pass and the detection search agree, bit for bit, with
// the probes derived from the pattern table, on random text of the probes'
// own bytes: the line pass stops at exactly the stops, and the line ends it
// makes on the way are those of the text.
TEST_P(StreamConverterTest, SearchesStopExactlyWhereTheProbesSay) {
  std::string alphabet = "\n\r\x82q";
  for (const engine::Probe& probe : engine::patterns::kRowProbes) {
    for (const engine::ProbeByte& test : probe.bytes) alphabet += test.byte;
  }
  ExpectSearchesStopWhereTheProbesSay(alphabet, 7, 300);
}

// The same beside the bytes that differ from a probe's in one bit or by one
// (where a compare of many bytes in one word could borrow or carry from one
// lane into the next), and the extreme bytes.
TEST_P(StreamConverterTest, SearchesKeepEachByteToItsOwnLane) {
  std::string alphabet = std::string("\n\r\x00\x7f\x80\xff", 6);
  for (const engine::Probe& probe : engine::patterns::kRowProbes) {
    for (const engine::ProbeByte& test : probe.bytes) {
      for (int delta : {0, -1, 1, 0x80}) alphabet += static_cast<char>(test.byte + delta);
      alphabet += static_cast<char>(test.byte ^ 1);
    }
  }
  ExpectSearchesStopWhereTheProbesSay(alphabet, 11, 300);
}

// Detection of whole files, read in chunks: the hit in the first or a later
// chunk, split across two chunks, or at the very end; an empty file and a
// missing one.
using FileDetectionTest = nbrtest::TempFolderTest;

TEST_F(FileDetectionTest, HitsInAnyChunkAreFound) {
  using engine::NeedsUpdate;
  const std::size_t chunk = engine::kChunkSize;
  struct Case {
    std::string name, bytes;
    bool needs;
  };
  const std::string filler(3 * chunk + 100, 'x');
  const Case cases[] = {
      {"empty.js", "", false},
      {"small.js", "a\n" + kOld1, true},
      {"none.js", filler + kOld3 + kOld4, false},
      {"later.js", filler + kOld2, true},
      {"split.js", std::string(chunk - 5, 'x') + kOld1 + filler, true},
      {"split2.js", std::string(2 * chunk - 11, 'x') + kOld2, true},
      {"end.js", std::string(chunk - kOld1.size(), 'x') + kOld1, true},
      {"near.js", std::string(chunk - 3, 'x') + "indexOf(\"\\\\\", i)", false},
  };
  for (const Case& c : cases) {
    nbrtest::WriteBytes(dir / c.name, c.bytes);
    EXPECT_EQ(NeedsUpdate(dir / c.name), c.needs) << c.name;
  }
  EXPECT_THROW(NeedsUpdate(dir / "missing.js"), platform::IoError);
}

}  // namespace
