// ver.txt is replaced whole: every failure on the way leaves the old marker,
// never an empty or partial one, and no temporary. POSIX: the failures are
// made through the file seam (an unwritable ver.txt: leftover_test.cpp).
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "install/install_folder.h"
#include "platform/posix/native_path.h"
#include "platform/io_error.h"
#include "tests/fault/fault_support.h"
#include "tests/fault/file_recorder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace nbrtest;
using platform::FileOperation;

// The system's names of the program's paths, by the backend's own rule (a
// "\\" that is the second byte of a character stays).
using platform::posix::NativePath;

TEST_F(TempFolderTest, VersionMarkerIsFlushedBesideAndRenamedOverTheOldOne) {
  WriteBytes(dir / "ver.txt", "1.0.1\r\n");
  FileRecorder recorder;
  install::WriteNewVersion(dir.path());
  recorder.Stop();
  const std::string temporary = dir / "ver.txt.nbrtmp";
  std::string order;
  for (const RecordedOperation& op : recorder.operations()) order += Describe(op) + "\n";
  const int created = recorder.IndexOf(FileOperation::Create, temporary);
  const int written = recorder.IndexOf(FileOperation::Write, temporary);
  const int flushed = recorder.IndexOf(FileOperation::Flush, temporary);
  const int replaced = recorder.IndexOf(FileOperation::Rename, temporary);
  ASSERT_GE(created, 0) << order;
  EXPECT_GT(written, created) << order;
  EXPECT_GT(flushed, written) << order;
  ASSERT_GT(replaced, flushed) << order;
  EXPECT_TRUE(recorder.operations()[replaced].replaces) << order;
  EXPECT_EQ(recorder.operations()[replaced].target, dir / "ver.txt") << order;
  EXPECT_EQ(recorder.IndexOf(FileOperation::CreateOrTruncate, dir / "ver.txt"), -1) << order;
  EXPECT_EQ(TakeSnapshot(dir.path()), (Snapshot{{"ver.txt", "1.0.2"}}));
}

TEST_F(TempFolderTest, EachFailedOperationOfTheVersionMarkerLeavesTheOldOne) {
  std::map<FileOperation, int> counts;
  {
    TempFolder folder;
    WriteBytes(folder / "ver.txt", "1.0.1\r\n");
    FileRecorder recorder;
    install::WriteNewVersion(folder.path());
    for (const RecordedOperation& op : recorder.operations()) ++counts[op.operation];
  }
  for (const auto& [kind, count] : counts) {
    for (int nth = 1; nth <= count; ++nth) {
      const std::string when = std::string(" (") + KindName(kind) + " #" + std::to_string(nth) + " failed)";
      TempFolder folder;
      WriteBytes(folder / "ver.txt", "1.0.1\r\n");
      bool threw = false;
      {
        FileRecorder recorder;
        recorder.FailNth(kind, nth, kFailureCode);
        try {
          install::WriteNewVersion(folder.path());
        } catch (const platform::IoError& error) {
          threw = true;
          EXPECT_EQ(error.path(), folder / "ver.txt") << when;
        }
      }
      // Only the removal of a temporary left by a crash, and the query of
      // its attributes before, may fail unnoticed.
      EXPECT_EQ(threw, kind != FileOperation::Remove && kind != FileOperation::Attributes) << when;
      EXPECT_EQ(TakeSnapshot(folder.path()), (Snapshot{{"ver.txt", threw ? "1.0.1\r\n" : "1.0.2"}})) << when;
    }
  }
}

TEST_F(TempFolderTest, VersionMarkerKeepsItsModeAndReplacesALeftOverTemporary) {
  WriteBytes(dir / "ver.txt", "1.0.0");
  WriteBytes(dir / "ver.txt.nbrtmp", "1.0");  // a crash's leftover
  ASSERT_EQ(chmod(NativePath(dir / "ver.txt").c_str(), 0640), 0);
  install::WriteNewVersion(dir.path());
  struct stat st;
  ASSERT_EQ(stat(NativePath(dir / "ver.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(TakeSnapshot(dir.path()), (Snapshot{{"ver.txt", "1.0.2"}}));
}

}  // namespace
