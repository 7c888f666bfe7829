// Unusual course files: every byte value, nothing at all, one very long
// line. Each is converted or passed over exactly as any other file, and no
// byte is lost. Runs on both backends.
#include <gtest/gtest.h>

#include "engine/course_names.h"
#include "engine/file_conversion.h"
#include "engine/folder_walk.h"
#include "engine/scratch_buffer.h"
#include "platform/files.h"
#include "tests/fault/fault_support.h"
#include "tests/support/file_bytes.h"
#include "tests/support/reference_conversion.h"
#include "tests/support/reference_update.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace nbrtest;

const platform::CodePage kShiftJis = platform::CodePage::ShiftJis();
// The value is indexOf("\\"), 13 bytes with two backslashes between the quotes.
const std::string kIndexOf = "indexOf(\"\\\\\")";

class BadInputTest : public TempFolderTest {};

// Returns 768 bytes in which each value occurs three times. As 7 is odd, b * 7 + round takes all
// 256 values without repeating one; the middle round counts down, so neighbours differ: 0, 7, 14,
// later 255, 254, later 2, 9, 16.
std::string EveryByte() {
  std::string bytes;
  for (int round = 0; round < 3; ++round) {
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(round == 1 ? 255 - b : (b * 7 + round) % 256);
  }
  return bytes;
}

TEST_F(BadInputTest, BinaryFileWithEveryByteValue) {
  struct Case {
    const char* name;
    std::string content;
    bool needsUpdate;
  };
  const std::string bytes = EveryByte();
  // The final NUL is added as a std::string of length 1, since appending a literal stops at its
  // first NUL.
  const Case cases[] = {
      {"plain.js", bytes, false},
      {"hits.js", bytes + kIndexOf + bytes.substr(0, 300) + "lastIndexOf(\"\\\\\")" + bytes.substr(300) +
                      "SetLessonItemCookie(name);\x1a" + std::string(1, '\0'), true},
      {"lead.js", "\x82" + kIndexOf + bytes + "\x82\x82" + kIndexOf, true},  // the first is no character start
  };
  for (const Case& c : cases) WriteBytes(dir / c.name, c.content);
  TestRun run(false);
  engine::UpdateFolder(dir.path(), 0, run.run);
  int logged = 0;
  for (const Case& c : cases) {
    EXPECT_TRUE(SameBytes(ReadBytes(dir / c.name), c.needsUpdate ? ReferenceConvert(c.content, kShiftJis) : c.content))
        << c.name;
    EXPECT_FALSE(Exists(engine::TemporaryNameOf(dir / c.name))) << c.name;
    logged += c.needsUpdate ? 1 : 0;
  }
  // Two entries: plain.js must not be logged.
  EXPECT_EQ(run.sink.files.size(), std::size_t(logged));
}

TEST_F(BadInputTest, EmptyFilesArePassedOverAndConvertToNothing) {
  WriteBytes(dir / "empty.js", "");
  WriteBytes(dir / "empty.htm", "");
  TestRun run(false);
  engine::UpdateFolder(dir.path(), 0, run.run);
  EXPECT_TRUE(run.sink.files.empty());
  EXPECT_FALSE(engine::NeedsUpdate(dir / "empty.js"));
  // The walk skips an empty file, so the conversion is called directly here.
  ASSERT_TRUE(nbrtest::ReferenceUpdateFile(dir / "empty.js", false, kShiftJis));
  EXPECT_EQ(ReadBytes(dir / "empty.js"), "");
  // Comparing the whole folder also catches a stray backup or temporary.
  EXPECT_EQ(TakeSnapshot(dir.path()), (Snapshot{{"empty.htm", ""}, {"empty.js", ""}}));
}

TEST_F(BadInputTest, VeryLongLineWithHitsAcrossReadBoundaries) {
  constexpr std::size_t kRead = engine::kChunkSize;
  std::string line(16 * kRead, 'x');
  // At kRead - 1 one byte lies before the boundary and twelve after it; at 9 * kRead - 13 the hit
  // ends exactly on it.
  for (std::size_t at : {std::size_t(0), kRead - 1, 3 * kRead - 7, 3 * kRead, 5 * kRead + 1, 9 * kRead - 13}) {
    line.replace(at, kIndexOf.size(), kIndexOf);
  }
  // 26 is the literal's length, so later offsets do not shift; "name);" falls past the boundary.
  line.replace(7 * kRead - 20, 26, "SetLessonItemCookie(name);");
  line += "lastIndexOf(\"\\\\\")";  // at the very end, with no line break
  WriteBytes(dir / "long.js", line);
  ASSERT_TRUE(engine::NeedsUpdate(dir / "long.js"));
  ASSERT_TRUE(nbrtest::ReferenceUpdateFile(dir / "long.js", true, kShiftJis));
  // Plain == keeps a failure from printing both huge strings, as EXPECT_EQ would.
  EXPECT_TRUE(ReadBytes(dir / "long.js") == ReferenceConvert(line, kShiftJis));
  EXPECT_TRUE(ReadBytes(dir / "long_v1_0_0.js") == line);
}

}  // namespace
