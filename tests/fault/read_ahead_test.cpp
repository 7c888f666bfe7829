// The three stages of a long file's conversion (engine/conversion_stream.h):
// the bytes that one thread makes, the later reads and writes each on a
// thread of its own and every other operation on the run's thread, and a
// failure on any of them ends the conversion with its error, the file as it
// was.
#include <string>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/conversion_stream.h"
#include "engine/course_names.h"
#include "engine/file_conversion.h"
#include "engine/run_sink.h"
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

// Records every operation and every beat of the heartbeat, in order, each
// with its thread.
class RunRecord : public platform::FileSeam, public engine::Heartbeat {
 public:
  struct Seen {
    FileOperation operation;
    bool beat;  // a beat, not an operation
    std::thread::id thread;
  };

  RunRecord() : replaced_(platform::SetFileSeam(this)) {}
  ~RunRecord() { platform::SetFileSeam(replaced_); }
  platform::OsStatus Before(const platform::FileEvent& event) override {
    Add(Seen{event.operation, false, std::this_thread::get_id()});
    return platform::OsStatus();
  }
  void After(const platform::FileEvent&, platform::OsStatus) override {}
  void Beat() noexcept override { Add(Seen{FileOperation::Open, true, std::this_thread::get_id()}); }

  // Stops recording; returns what was seen.
  std::vector<Seen> Take() {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    return std::move(seen_);
  }

 private:
  void Add(const Seen& seen) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!stopped_) seen_.push_back(seen);
  }

  platform::FileSeam* replaced_;
  std::mutex mutex_;
  std::vector<Seen> seen_;
  bool stopped_ = false;
};

class ReadAheadTest : public TempFolderTest {
 protected:
  // Chunks past the one thread's, and a short last chunk.
  static constexpr std::size_t kChunks = kChunksOnOneThread + 4;
  void SetUp() override {
    original = CourseText((kChunks - 1) * kChunkSize + 1234, 60, 31);
    WriteBytes(dir / "a.js", original);
  }
  std::string original;
};

TEST_F(ReadAheadTest, GivesTheBytesOfOneThreadAndMovesOnlyTheLaterReadsAndWrites) {
  const std::string path = dir / "a.js";
  const std::string out = dir / "b.js";
  const std::thread::id self = std::this_thread::get_id();
  std::size_t pieces = 0;
  RunRecord record;
  {
    // (Declared after the record: their closes are told of too.)
    platform::InputFile in;
    ASSERT_TRUE(platform::OpenPlainFile(in, path));
    platform::OutputFile written;
    ASSERT_TRUE(written.CreateNew(out).ok());
    engine::StreamConverter converter(kShiftJis);
    engine::ConvertStream(
        in, path, converter,
        [&](std::string_view piece) {
          ASSERT_TRUE(written.Write(piece.data(), piece.size()).ok());
          ++pieces;
        },
        &record);
    ASSERT_TRUE(written.Close().ok());
  }
  const std::vector<RunRecord::Seen> seen = record.Take();
  EXPECT_EQ(ReadBytes(out), ReferenceConvert(original, kShiftJis));
  EXPECT_EQ(pieces, kChunks + 1);  // each chunk, then the rest
  // The one thread's chunks (and the read after them) on this thread; the
  // rest and the end of the file read on one other thread, their output
  // written on another; the rest written here again, and all else. The
  // heartbeat beats here, between any two writes and after the last, so
  // that the window answers between chunks as it did on one thread.
  std::size_t reads = 0, writes = 0, beatsSinceWrite = 1;
  std::thread::id reader, writer;
  for (const RunRecord::Seen& step : seen) {
    if (step.beat) {
      EXPECT_EQ(step.thread, self) << "a beat after write #" << writes;
      ++beatsSinceWrite;
    } else if (step.operation == FileOperation::Read && ++reads > kChunksOnOneThread + 1) {
      if (reader == std::thread::id()) reader = step.thread;
      EXPECT_EQ(step.thread, reader) << "read #" << reads;
    } else if (step.operation == FileOperation::Write) {
      EXPECT_GE(beatsSinceWrite, 1u) << "no beat before write #" << writes + 1;
      beatsSinceWrite = 0;
      if (++writes > kChunksOnOneThread && writes <= kChunks) {
        if (writer == std::thread::id()) writer = step.thread;
        EXPECT_EQ(step.thread, writer) << "write #" << writes;
      } else {
        EXPECT_EQ(step.thread, self) << "write #" << writes;
      }
    } else {
      EXPECT_EQ(step.thread, self) << KindName(step.operation) << " (read #" << reads << ", write #" << writes << ")";
    }
  }
  EXPECT_GE(beatsSinceWrite, 1u) << "no beat after the last write";
  EXPECT_EQ(reads, kChunks + 1);
  EXPECT_EQ(writes, kChunks + 1);
  EXPECT_NE(reader, self);
  EXPECT_NE(writer, self);
  EXPECT_NE(reader, writer);
}

// A read or a write on any thread failed: the conversion throws that error
// for the file, which keeps its bytes, and no temporary stays.
TEST_F(ReadAheadTest, AFailureOnAnyThreadEndsTheConversionWithItsError) {
  struct Case {
    FileOperation kind;
    int nth;
    platform::IoOperation reported;
    const char* where;
  };
  const int later = static_cast<int>(kChunksOnOneThread) + 3;
  const Case cases[] = {
      {FileOperation::Read, 3, platform::IoOperation::Read, "a read on the run's thread"},
      {FileOperation::Read, later, platform::IoOperation::Read, "a read on the reading thread"},
      {FileOperation::Read, static_cast<int>(kChunks) + 1, platform::IoOperation::Read, "the read at the end"},
      {FileOperation::Write, 3, platform::IoOperation::Write, "a write on the run's thread"},
      {FileOperation::Write, later, platform::IoOperation::Write, "a write on the writing thread"},
      {FileOperation::Write, static_cast<int>(kChunks) + 1, platform::IoOperation::Write, "the last write"},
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
