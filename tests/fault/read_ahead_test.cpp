// The read-ahead of a long file's conversion (engine/conversion_stream.h):
// the bytes that one thread makes, every operation but the later reads on
// the run's thread, and a failure on either thread ends the conversion with
// its error, the file as it was.
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/conversion_stream.h"
#include "engine/course_names.h"
#include "engine/file_conversion.h"
#include "engine/scratch_buffer.h"
#include "platform/file_reads.h"
#include "platform/files.h"
#include "platform/io_error.h"
#include "tests/fault/fault_support.h"
#include "tests/fault/file_recorder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/reference_conversion.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace nbrtest;
using engine::kChunkSize;
using engine::kChunksOnOneThread;
using platform::FileOperation;

const platform::CodePage kShiftJis = platform::CodePage::ShiftJis();

// Records the thread of every operation.
class ThreadsOfOperations : public platform::FileSeam {
 public:
  ThreadsOfOperations() : replaced_(platform::SetFileSeam(this)) {}
  ~ThreadsOfOperations() { platform::SetFileSeam(replaced_); }
  platform::OsStatus Before(const platform::FileEvent& event) override {
    seen.emplace_back(event.operation, std::this_thread::get_id());
    return platform::OsStatus();
  }
  void After(const platform::FileEvent&, platform::OsStatus) override {}

  std::vector<std::pair<FileOperation, std::thread::id>> seen;

 private:
  platform::FileSeam* replaced_;
};

class ReadAheadTest : public TempFolderTest {
 protected:
  // Reads past the one thread's chunks, and a short last chunk.
  static constexpr std::size_t kChunks = kChunksOnOneThread + 4;
  void SetUp() override {
    original = CourseText((kChunks - 1) * kChunkSize + 1234, 60, 31);
    WriteBytes(dir / "a.js", original);
  }
  std::string original;
};

TEST_F(ReadAheadTest, GivesTheBytesOfOneThreadAndReadsAheadOnlyPastItsChunks) {
  const std::string path = dir / "a.js";
  const std::thread::id self = std::this_thread::get_id();
  std::string out;
  std::size_t pieces = 0;
  bool writtenElsewhere = false;
  ThreadsOfOperations seam;
  {
    platform::InputFile in;
    ASSERT_TRUE(platform::OpenPlainFile(in, path));
    engine::StreamConverter converter(kShiftJis);
    engine::ConvertStream(in, path, converter, [&](std::string_view piece) {
      out.append(piece);
      ++pieces;
      writtenElsewhere = writtenElsewhere || std::this_thread::get_id() != self;
    });
  }
  EXPECT_EQ(out, ReferenceConvert(original, kShiftJis));
  EXPECT_EQ(pieces, kChunks + 1);  // each chunk, then the rest
  EXPECT_FALSE(writtenElsewhere);
  // The reads: the one thread's chunks and the one after on this thread,
  // the rest and the end of the file on the other; all else on this one.
  std::size_t reads = 0;
  for (const auto& [operation, thread] : seam.seen) {
    if (operation != FileOperation::Read) {
      EXPECT_EQ(thread, self) << KindName(operation);
      continue;
    }
    ++reads;
    if (reads <= kChunksOnOneThread + 1) {
      EXPECT_EQ(thread, self) << "read #" << reads;
    } else {
      EXPECT_NE(thread, self) << "read #" << reads;
    }
  }
  EXPECT_EQ(reads, kChunks + 1);
}

// A read on either thread, or a write while the other reads, failed: the
// conversion throws that error for the file, which keeps its bytes, and no
// temporary stays.
TEST_F(ReadAheadTest, AFailureOnEitherThreadEndsTheConversionWithItsError) {
  struct Case {
    FileOperation kind;
    int nth;
    platform::IoOperation reported;
    const char* where;
  };
  const Case cases[] = {
      {FileOperation::Read, 3, platform::IoOperation::Read, "a read on the run's thread"},
      {FileOperation::Read, static_cast<int>(kChunksOnOneThread) + 3, platform::IoOperation::Read,
       "a read on the second thread"},
      {FileOperation::Read, static_cast<int>(kChunks) + 1, platform::IoOperation::Read, "the read at the end"},
      {FileOperation::Write, static_cast<int>(kChunksOnOneThread) + 2, platform::IoOperation::Write,
       "a write while the second thread reads"},
  };
  const std::string path = dir / "a.js";
  for (const Case& c : cases) {
    bool threw = false;
    {
      FileRecorder recorder;
      recorder.FailNth(c.kind, c.nth, kFailureCode);
      try {
        engine::Conversion conversion;
        conversion.Write(path, false, kShiftJis);
      } catch (const platform::IoError& error) {
        threw = true;
        EXPECT_EQ(error.operation(), c.reported) << c.where;
        EXPECT_EQ(error.code(), kFailureCode) << c.where;
        EXPECT_EQ(error.path(), path) << c.where;
      }
    }
    EXPECT_TRUE(threw) << c.where;
    EXPECT_EQ(ReadBytes(path), original) << c.where;
    EXPECT_EQ(platform::GetAttributes(engine::TemporaryNameOf(path)), platform::kNoSuchFile) << c.where;
  }
}

}  // namespace
