// Bad input that only POSIX can make: symbolic links to files and folders
// (loops among them), pipes, names that hold a backslash, a folder swapped
// for a link midway, a folder that its user may not list, a folder deeper
// than the system's path limit.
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
#include "platform/posix/native_path.h"
#include "platform/file_seam.h"
#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/io_error.h"
#include "tests/fault/fault_support.h"
#include "tests/fault/file_recorder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/reference_conversion.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace nbrtest;

const platform::CodePage kShiftJis = platform::CodePage::ShiftJis();

// The system's names of the program's paths, by the backend's own rule (a
// "\\" that is the second byte of a character stays).
using platform::posix::NativePath;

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
  ASSERT_EQ(symlink(".", NativePath(dir / "self").c_str()), 0);
  ASSERT_EQ(symlink("..", NativePath(dir / "sub\\up").c_str()), 0);
  TestRun run(false);
  FileRecorder recorder;
  engine::UpdateFolder(dir.path(), 0, run.run);
  recorder.Stop();
  // The walk passes the links over itself: it does not even try to pin them.
  EXPECT_EQ(PinnedFolders(recorder), (std::set<std::string>{dir.path(), dir / "sub"}));
  ASSERT_EQ(run.sink.files.size(), 2u);
  EXPECT_EQ(ReadBytes(dir / "top.js"), top);
  EXPECT_EQ(ReadBytes(dir / "sub\\below.htm"), below);
}

// Course files that are links (to a course-like file elsewhere, in a loop,
// to nothing) or no files at all (a pipe, a device): each is a failed file,
// nothing is read through it or written where it leads, and the run goes on.
TEST_F(PosixInputTest, LinkedAndSpecialCourseFilesFailAndTheRunGoesOn) {
  TempFolder outside;
  const std::string elsewhere = CourseText(2000, 2, 3);
  WriteBytes(outside / "target.js", elsewhere);
  const std::string plain = WriteHit("plain.js");
  ASSERT_EQ(symlink(NativePath(outside / "target.js").c_str(), NativePath(dir / "linked.js").c_str()), 0);
  ASSERT_EQ(symlink("loop.js", NativePath(dir / "loop.js").c_str()), 0);
  ASSERT_EQ(symlink(NativePath(outside / "none.js").c_str(), NativePath(dir / "dangling.htm").c_str()), 0);
  ASSERT_EQ(mkfifo(NativePath(dir / "pipe.js").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", NativePath(dir / "device.js").c_str()), 0);

  using engine::Outcome;
  std::map<std::string, Outcome> expected = {
      {"plain.js", Outcome::Due},        {"linked.js", Outcome::Failed}, {"loop.js", Outcome::Failed},
      {"dangling.htm", Outcome::Failed}, {"pipe.js", Outcome::Failed},  {"device.js", Outcome::Failed}};
  // A check tells what the update would do: fail them, not convert them.
  VectorSink checked;
  engine::CheckFolder(dir.path(), 0, checked);
  EXPECT_EQ(Outcomes(checked, dir.path()), expected);

  TestRun run(false);
  engine::UpdateFolder(dir.path(), 0, run.run);
  expected["plain.js"] = Outcome::Converted;
  EXPECT_EQ(Outcomes(run.sink, dir.path()), expected);
  EXPECT_EQ(run.count, 1);
  EXPECT_EQ(ReadBytes(dir / "plain.js"), plain);
  EXPECT_EQ(TakeSnapshot(outside.path()), (Snapshot{{"target.js", elsewhere}}));
  char target[256] = {};
  ASSERT_GT(readlink(NativePath(dir / "linked.js").c_str(), target, sizeof target - 1), 0);
  EXPECT_EQ(std::string(target), NativePath(outside / "target.js"));
  EXPECT_EQ(platform::ListFolder(dir.path(), 0).size(), expected.size()) << "no temporary, no backup";

  // Opened by the file services alone, each is refused as no plain file.
  for (const char* name : {"linked.js", "loop.js", "dangling.htm", "pipe.js", "device.js"}) {
    platform::InputFile in;
    const platform::OsStatus opened = in.Open(dir / name);
    EXPECT_EQ(opened.condition(), platform::FileError::NotPlainFile) << name << ": " << opened.code();
  }
  platform::InputFile in;
  EXPECT_NE(in.Open(dir / "missing.js").condition(), platform::FileError::NotPlainFile);
}

// A dangling link named like the temporary of a course file, before the
// update and before the undo: the name is the program's own, so the link
// itself is removed (never what it leads to) and the file is treated; the
// run goes on, and nothing appears where the link led.
TEST_F(PosixInputTest, DanglingLinkNamedLikeATemporaryIsClearedNotFollowed) {
  TempFolder outside;
  const std::string gone = NativePath(outside / "gone.js");
  const std::string text = CourseText(2000, 2, 5);
  WriteBytes(dir / "a.js", text);
  const std::string b = WriteHit("b.js");
  const std::string temporary = engine::TemporaryNameOf(dir / "a.js");
  ASSERT_EQ(symlink(gone.c_str(), NativePath(temporary).c_str()), 0);

  TestRun run(true);
  EXPECT_NO_THROW(engine::UpdateFolder(dir.path(), 0, run.run));
  using engine::Outcome;
  EXPECT_EQ(Outcomes(run.sink, dir.path()),
            (std::map<std::string, Outcome>{{"a.js", Outcome::Converted}, {"b.js", Outcome::Converted}}));
  EXPECT_EQ(ReadBytes(dir / "a.js"), ReferenceConvert(text, kShiftJis));
  EXPECT_EQ(ReadBytes(dir / "b.js"), b);
  EXPECT_EQ(platform::GetAttributes(temporary), platform::kNoSuchFile);

  ASSERT_EQ(symlink(gone.c_str(), NativePath(temporary).c_str()), 0);
  std::int32_t restored = 0;
  VectorSink undone;
  engine::UndoRun undo{kShiftJis, restored, undone};
  EXPECT_NO_THROW(engine::UndoFolder(dir.path(), 0, undo));
  EXPECT_EQ(Outcomes(undone, dir.path()),
            (std::map<std::string, Outcome>{{"a.js", Outcome::Restored}, {"b.js", Outcome::Restored}}));
  EXPECT_EQ(ReadBytes(dir / "a.js"), text);
  EXPECT_EQ(platform::GetAttributes(temporary), platform::kNoSuchFile);
  EXPECT_TRUE(TakeSnapshot(outside.path()).empty());
  struct stat st;
  EXPECT_NE(lstat(gone.c_str(), &st), 0);
}

TEST_F(PosixInputTest, InstallFolderThatIsALinkIsNotWalked) {
  TempFolder outside;
  const std::string text = CourseText(2000, 2, 4);
  WriteBytes(outside / "a.js", text);
  ASSERT_EQ(symlink(NativePath(outside.path()).c_str(), NativePath(dir / "course").c_str()), 0);
  TestRun run(false);
  engine::UpdateFolder(dir / "course", 0, run.run);
  EXPECT_TRUE(run.sink.files.empty());
  EXPECT_EQ(ReadBytes(outside / "a.js"), text);
}

// Names whose bytes hold a "\" or ":": joined to their folder's path they
// would name other files ("\..\..\x.js" in course\lesson is x.js beside
// the course). A file is a failed file, so is a folder (its files never
// looked at), and nothing outside the course changes.
TEST_F(PosixInputTest, NamesHoldingASeparatorLeadNowhere) {
  const std::string course = dir / "course";
  const std::string lesson = course + "\\lesson";
  ASSERT_TRUE(platform::CreateFolder(course).ok());
  ASSERT_TRUE(platform::CreateFolder(lesson).ok());
  const std::string text = CourseText(2000, 2, 9);
  WriteBytes(dir / "x.js", text);  // beside the course
  ASSERT_TRUE(platform::CreateFolder(dir / "out").ok());
  WriteBytes(dir / "out\\y.js", text);
  const std::string own = WriteHit("course\\lesson\\own.js");
  // Made with the system's calls, as the names' bytes are.
  const std::string native = NativePath(lesson) + "/";
  for (const char* name : {"\\..\\..\\x.js", "a:b.js"}) {
    const int fd = open((native + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0) << name;
    ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
    close(fd);
  }
  ASSERT_EQ(mkdir((native + "\\..\\..\\out").c_str(), 0755), 0);

  TestRun run(false);
  engine::UpdateFolder(course, 0, run.run);
  using engine::Outcome;
  const std::map<std::string, Outcome> expected = {{"lesson\\own.js", Outcome::Converted},
                                                   {"lesson\\\\..\\..\\x.js", Outcome::Failed},
                                                   {"lesson\\\\..\\..\\out", Outcome::Failed},
                                                   {"lesson\\a:b.js", Outcome::Failed}};
  EXPECT_EQ(Outcomes(run.sink, course), expected);
  EXPECT_TRUE(SameBytes(ReadBytes(dir / "x.js"), text));
  EXPECT_TRUE(SameBytes(ReadBytes(dir / "out\\y.js"), text));
  EXPECT_TRUE(SameBytes(ReadBytes(lesson + "\\own.js"), own));
}

// A seam that, before the n-th file operation of a run, moves the folder
// `folder` aside and puts a link to `elsewhere` under its name.
class SwapFolderAt : public platform::FileSeam {
 public:
  SwapFolderAt(int nth, std::string folder, std::string elsewhere)
      : nth_(nth), folder_(NativePath(folder)), elsewhere_(NativePath(elsewhere)), previous_(platform::SetFileSeam(this)) {}
  SwapFolderAt(const SwapFolderAt&) = delete;
  SwapFolderAt& operator=(const SwapFolderAt&) = delete;
  ~SwapFolderAt() { platform::SetFileSeam(previous_); }
  platform::OsStatus Before(const platform::FileEvent&) override {
    if (++seen_ == nth_) {
      swapped_ = rename(folder_.c_str(), (folder_ + ".moved").c_str()) == 0 &&
                 symlink(elsewhere_.c_str(), folder_.c_str()) == 0;
    }
    return {};
  }
  void After(const platform::FileEvent&, platform::OsStatus) override {}
  int seen() const { return seen_; }
  bool swapped() const { return swapped_; }

 private:
  int nth_;
  int seen_ = 0;
  bool swapped_ = false;
  std::string folder_, elsewhere_;
  platform::FileSeam* previous_;
};

// The course's folder "lesson" is swapped for a link to a folder outside
// the course, whose files need the update too, before each file operation
// of the run in turn: the walk goes on in the folder it pinned, or passes
// the link over, and never changes a file outside the course.
TEST_F(PosixInputTest, FolderSwappedForALinkMidwayLeadsNowhere) {
  const auto makeTree = [](const TempFolder& course, const TempFolder& outside) {
    platform::CreateFolder(course / "lesson");
    platform::CreateFolder(course / "lesson\\deep");
    platform::CreateFolder(outside / "deep");
    for (const char* name : {"top.js", "lesson\\a.js", "lesson\\b.htm", "lesson\\deep\\c.js"}) {
      WriteBytes(course / name, CourseText(3000, 2, name[0]));
    }
    for (const char* name : {"a.js", "b.htm", "deep\\c.js", "deep\\d.js"}) {
      WriteBytes(outside / name, CourseText(3000, 2, name[0] + 1));
    }
  };
  int operations = 0;
  {
    TempFolder course, outside;
    makeTree(course, outside);
    SwapFolderAt counter(0, course / "lesson", outside.path());
    TestRun run(false);
    engine::UpdateFolder(course.path(), 0, run.run);
    ASSERT_EQ(run.sink.files.size(), 4u);
    operations = counter.seen();
  }
  ASSERT_GT(operations, 20);
  for (int nth = 1; nth <= operations; ++nth) {
    TempFolder course, outside;
    makeTree(course, outside);
    const Snapshot before = TakeSnapshot(outside.path());
    TestRun run(false);
    {
      SwapFolderAt swap(nth, course / "lesson", outside.path());
      EXPECT_NO_THROW(engine::UpdateFolder(course.path(), 0, run.run)) << nth;
      ASSERT_TRUE(swap.swapped()) << nth;
    }
    EXPECT_TRUE(SameTree(TakeSnapshot(outside.path()), before)) << "swapped before operation " << nth;
    for (const engine::LoggedFile& file : run.sink.files) {
      EXPECT_EQ(file.outcome, engine::Outcome::Converted) << file.path << ", swapped before operation " << nth;
    }
    unlink(NativePath(course / "lesson").c_str());
  }
}

// The folder's files were never looked at: it is logged as failed, so that
// the run does not end as if they were converted.
TEST_F(PosixInputTest, FolderThatItsUserMayNotListIsLoggedAsFailed) {
  ASSERT_TRUE(platform::CreateFolder(dir / "locked").ok());
  const std::string top = WriteHit("top.js");
  const std::string hidden = CourseText(2000, 2, 7);
  WriteBytes(dir / "locked\\inside.js", hidden);
  ASSERT_EQ(chmod(NativePath(dir.path()).c_str(), 0777), 0);
  ASSERT_EQ(chmod(NativePath(dir / "locked").c_str(), 0), 0);

  // Root lists anything: the walk runs as an unprivileged user then.
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    try {
      TestRun run(false);
      engine::UpdateFolder(dir.path(), 0, run.run);
      const bool logged = run.sink.files.size() == 2 && run.sink.files[1].path == dir / "locked" &&
                          run.sink.files[1].outcome == engine::Outcome::Failed &&
                          run.sink.files[0].outcome == engine::Outcome::Converted;
      _exit(logged ? 0 : 11);
    } catch (...) {
      _exit(12);
    }
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  chmod(NativePath(dir / "locked").c_str(), 0755);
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

// The walk cannot reach the folder whose path is past the limit: it is
// logged as failed, as a file whose backup's name would be too long is.
TEST_F(PosixInputTest, FolderBeyondThePathLimitIsLoggedAsFailed) {
  const std::string top = WriteHit("top.js");
  // A chain of folders whose full path grows past PATH_MAX, built with
  // relative calls; a course file at its bottom.
  const std::string link(200, 'd');
  int fd = open(NativePath(dir.path()).c_str(), O_RDONLY | O_DIRECTORY);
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
  ASSERT_EQ(run.sink.files.size(), 2u);
  EXPECT_EQ(run.sink.files[0].outcome, engine::Outcome::Converted);
  EXPECT_EQ(run.sink.files[1].outcome, engine::Outcome::Failed);
  EXPECT_EQ(run.sink.files[1].path.compare(0, dir.path().size(), dir.path()), 0);
  char back[64] = {};
  const int reread = openat(fd, "deep.js", O_RDONLY);
  EXPECT_EQ(read(reread, back, sizeof back), ssize_t(deep.size()));
  EXPECT_EQ(std::string(back), deep);
  close(reread);
  close(fd);
  RemoveBelow(root);
}

}  // namespace
