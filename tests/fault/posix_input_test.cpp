// Bad input that only POSIX can make: symbolic-link loops, a folder that
// its user may not list, a folder deeper than the system's path limit.
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/folder_walk.h"
#include "platform/files.h"
#include "platform/io_error.h"
#include "tests/fault/fault_support.h"
#include "tests/support/file_bytes.h"
#include "tests/support/reference_conversion.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace nbrtest;

const platform::CodePage kShiftJis = platform::CodePage::ShiftJis();

std::string Native(std::string path) {
  for (char& c : path) c = c == '\\' ? '/' : c;
  return path;
}

class PosixInputTest : public TempFolderTest {
 protected:
  // Writes a course file that needs the update; returns its converted bytes.
  std::string WriteHit(const std::string& name) {
    const std::string text = CourseText(2000, 2, static_cast<unsigned>(name.size()));
    WriteBytes(dir / name, text);
    return ReferenceConvert(text, kShiftJis);
  }
};

TEST_F(PosixInputTest, FolderLinksInALoopAreNotFollowed) {
  ASSERT_TRUE(platform::CreateFolder(dir / "sub").ok());
  const std::string top = WriteHit("top.js");
  const std::string below = WriteHit("sub\\below.htm");
  ASSERT_EQ(symlink(".", Native(dir / "self").c_str()), 0);
  ASSERT_EQ(symlink("..", Native(dir / "sub\\up").c_str()), 0);
  TestRun run(false);
  engine::UpdateFolder(dir.path(), 0, run.run);
  ASSERT_EQ(run.sink.files.size(), 2u);
  EXPECT_EQ(ReadBytes(dir / "top.js"), top);
  EXPECT_EQ(ReadBytes(dir / "sub\\below.htm"), below);
}

TEST_F(PosixInputTest, FileLinkInALoopRaisesTheIoErrorAndLosesNothing) {
  WriteBytes(dir / "plain.js", "var a = 1;\n");
  ASSERT_EQ(symlink("loop.js", Native(dir / "loop.js").c_str()), 0);
  TestRun run(false);
  EXPECT_THROW(engine::UpdateFolder(dir.path(), 0, run.run), platform::IoError);
  EXPECT_EQ(ReadBytes(dir / "plain.js"), "var a = 1;\n");
  EXPECT_TRUE(run.sink.files.empty());
}

TEST_F(PosixInputTest, FolderThatItsUserMayNotListYieldsNothing) {
  ASSERT_TRUE(platform::CreateFolder(dir / "locked").ok());
  const std::string top = WriteHit("top.js");
  const std::string hidden = CourseText(2000, 2, 7);
  WriteBytes(dir / "locked\\inside.js", hidden);
  ASSERT_EQ(chmod(Native(dir.path()).c_str(), 0777), 0);
  ASSERT_EQ(chmod(Native(dir / "locked").c_str(), 0), 0);

  // Root lists anything: the walk runs as an unprivileged user then.
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    try {
      TestRun run(false);
      engine::UpdateFolder(dir.path(), 0, run.run);
      _exit(run.sink.files.size() == 1 ? 0 : 11);
    } catch (...) {
      _exit(12);
    }
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  chmod(Native(dir / "locked").c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 10) GTEST_SKIP() << "cannot become an unprivileged user";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadBytes(dir / "top.js"), top);
  EXPECT_EQ(ReadBytes(dir / "locked\\inside.js"), hidden);
}

// Removes everything below the open folder `fd`, then closes it.
void RemoveBelow(int fd) {
  DIR* listing = fdopendir(dup(fd));
  std::vector<std::pair<std::string, bool>> names;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name, entry->d_type == DT_DIR);
  }
  closedir(listing);
  for (const auto& [name, folder] : names) {
    if (folder) RemoveBelow(openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY));
    unlinkat(fd, name.c_str(), folder ? AT_REMOVEDIR : 0);
  }
  close(fd);
}

TEST_F(PosixInputTest, FolderBeyondThePathLimitYieldsNothing) {
  const std::string top = WriteHit("top.js");
  // A chain of folders whose full path grows past PATH_MAX, built with
  // relative calls; a course file at its bottom.
  const std::string link(200, 'd');
  int fd = open(Native(dir.path()).c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  const int root = dup(fd);
  std::size_t depth = dir.path().size();
  while (depth < PATH_MAX + 400) {
    ASSERT_EQ(mkdirat(fd, link.c_str(), 0777), 0);
    const int next = openat(fd, link.c_str(), O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
    depth += link.size() + 1;
  }
  const int file = openat(fd, "deep.js", O_WRONLY | O_CREAT, 0644);
  const std::string deep = "x = s.indexOf(\"\\\\\");\n";
  ASSERT_EQ(write(file, deep.data(), deep.size()), ssize_t(deep.size()));
  close(file);

  TestRun run(false);
  engine::UpdateFolder(dir.path(), 0, run.run);
  EXPECT_EQ(ReadBytes(dir / "top.js"), top);
  EXPECT_EQ(run.sink.files.size(), 1u);
  char back[64] = {};
  const int reread = openat(fd, "deep.js", O_RDONLY);
  EXPECT_EQ(read(reread, back, sizeof back), ssize_t(deep.size()));
  EXPECT_EQ(std::string(back), deep);
  close(reread);
  close(fd);
  RemoveBelow(root);
}

}  // namespace
