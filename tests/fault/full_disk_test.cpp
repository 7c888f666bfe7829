// A disk that fills midway through a conversion: the I/O error is raised,
// the file being converted keeps its exact bytes, no temporary stays, and
// the files converted before it are complete. The disk is a small tmpfs
// mounted by the test (root only; skipped where mounting is not allowed).
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <gtest/gtest.h>

#include "engine/course_names.h"
#include "engine/folder_walk.h"
#include "platform/posix/native_path.h"
#include "platform/files.h"
#include "platform/io_error.h"
#include "platform/path.h"
#include "tests/fault/fault_support.h"
#include "tests/support/file_bytes.h"
#include "tests/support/reference_conversion.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace nbrtest;

// The system's names of the program's paths, by the backend's own rule (a
// "\\" that is the second byte of a character stays).
using platform::posix::NativePath;

class FullDiskTest : public TempFolderTest {
 protected:
  void SetUp() override {
    disk = dir / "disk";
    ASSERT_TRUE(platform::CreateFolder(disk).ok());
    if (mount("nbrtest", NativePath(disk).c_str(), "tmpfs", 0, "size=8m") != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    }
    mounted = true;
  }
  void TearDown() override {
    if (mounted) umount2(NativePath(disk).c_str(), MNT_DETACH);
  }
  std::string disk;
  bool mounted = false;
};

TEST_F(FullDiskTest, ConversionThatFillsTheDiskLeavesTheFileAsItWas) {
  // Small files first (the walk treats a folder's files before its
  // subfolders), then one of 3 MiB that cannot fit twice.
  const platform::CodePage codePage = platform::CodePage::ShiftJis();
  std::vector<std::pair<std::string, std::string>> small;
  for (int i = 0; i < 6; ++i) {
    small.emplace_back(platform::JoinPath(disk, "s" + std::to_string(i) + ".js"), CourseText(3000, 2, i));
    WriteBytes(small.back().first, small.back().second);
  }
  ASSERT_TRUE(platform::CreateFolder(platform::JoinPath(disk, "z")).ok());
  const std::string big = platform::JoinPath(disk, "z\\big.js");
  const std::string bigText = CourseText(3u << 20, 50, 99);
  WriteBytes(big, bigText);
  struct statvfs fs;
  ASSERT_EQ(statvfs(NativePath(disk).c_str(), &fs), 0);
  const std::size_t free = fs.f_bavail * fs.f_frsize;
  ASSERT_GT(free, std::size_t(2) << 20);
  const std::string filler = platform::JoinPath(disk, "filler.bin");
  WriteBytes(filler, std::string(free - (std::size_t(3) << 19), 'x'));  // 1.5 MiB stay free

  TestRun run(false);
  try {
    engine::UpdateFolder(disk, 0, run.run);
    ADD_FAILURE() << "the full disk raised no I/O error";
  } catch (const platform::IoError& error) {
    EXPECT_EQ(error.code(), platform::OsErrorCode(ENOSPC)) << error.what();
  }
  EXPECT_TRUE(SameBytes(ReadBytes(big), bigText));
  EXPECT_FALSE(Exists(engine::TemporaryNameOf(big)));
  EXPECT_EQ(run.sink.files.size(), small.size());
  for (const auto& [path, text] : small) {
    EXPECT_TRUE(SameBytes(ReadBytes(path), ReferenceConvert(text, codePage))) << path;
    EXPECT_FALSE(Exists(engine::TemporaryNameOf(path))) << path;
  }

  // With room again, the next run converts the rest.
  ASSERT_TRUE(platform::RemoveFile(filler).ok());
  TestRun again(false);
  engine::UpdateFolder(disk, 0, again.run);
  EXPECT_EQ(again.sink.files.size(), 1u);
  EXPECT_TRUE(SameBytes(ReadBytes(big), ReferenceConvert(bigText, codePage)));
}

}  // namespace
