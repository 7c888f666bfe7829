// Unix symbolic links in a course, as Wine shows them to the program: a
// link to a file reads as a plain file (attributes 0x20) and every open
// follows it, FILE_FLAG_OPEN_REPARSE_POINT or not; a link to a folder reads
// as a reparse point by name and in listings (0x410) but as a plain folder
// by handle (0x10); MoveFileA on a link moves what it leads to. The links
// are made with /bin/ln, which a Wine process starts like any program;
// skipped on Windows.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/folder_walk.h"
#include "engine/course_names.h"
#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/pinned_folder.h"
#include "platform/temporary_file.h"
#include "platform/win32/windows_api.h"
#include "tests/fault/fault_support.h"
#include "tests/fault/file_recorder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/reference_conversion.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace nbrtest;
using engine::Outcome;

const platform::CodePage kShiftJis = platform::CodePage::ShiftJis();

// Returns the Unix name of the Windows path `path`, or "" outside Wine.
std::string UnixNameOf(const std::string& path) {
  using Function = char*(CDECL*)(const wchar_t*);
  static const Function unixName = platform::SystemFunction<Function>(L"kernel32.dll", "wine_get_unix_file_name");
  if (unixName == nullptr) return {};
  const std::wstring wide(path.begin(), path.end());  // the tests' paths are ASCII
  char* name = unixName(wide.c_str());
  if (name == nullptr) return {};
  std::string result(name);
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

// Starts the Unix program `command` (its words hold no space or quote:
// Wine hands them on as they are, quotes included) and waits until `done`
// holds; false when it cannot be started or `done` does not come. Wine
// answers for a Unix program at once (exit code 2) while it runs on, so
// the wait is for what the program makes (which takes milliseconds; 30 s
// means it failed).
bool RunUnix(const std::string& command, const std::function<bool()>& done) {
  std::wstring line(command.begin(), command.end());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  for (int waited = 0; waited < 3000; ++waited) {
    if (done()) return true;
    Sleep(10);
  }
  return false;
}

// Makes `link` a Unix symbolic link to `target` (both Windows paths, the
// link's folder existing); false when no link appears.
bool MakeUnixLink(const std::string& target, const std::string& link) {
  const std::string from = UnixNameOf(target);
  const std::string folder = UnixNameOf(link.substr(0, link.rfind('\\')));
  if (from.empty() || folder.empty()) return false;
  const std::string to = folder + "/" + link.substr(link.rfind('\\') + 1);
  if ((from + to).find_first_of("\" ") != std::string::npos) return false;
  return RunUnix("/bin/ln -s " + from + " " + to,
                 [&] { return platform::GetAttributes(link) != platform::kNoSuchFile; });
}

// Removes the Unix link `link` itself, which the file services refuse to
// touch; false when it stays.
bool RemoveUnixLink(const std::string& link) {
  const std::string name = UnixNameOf(link);
  if (name.empty() || name.find_first_of("\" ") != std::string::npos) return false;
  return RunUnix("/bin/rm -f " + name, [&] { return platform::GetAttributes(link) == platform::kNoSuchFile; });
}

// A course beside a folder outside it, which the course links to: the
// course file linked.js leads to outside\target.js, the course folder
// lesson to outside\folder (with its own course file). Each needs the
// update, as does the course's plain.js.
struct LinkedCourse {
  // Lays the course out; false when the links cannot be made.
  bool LayOut() {
    WriteBytes(outside / "target.js", CourseText(3000, 2, 1));
    if (!platform::CreateFolder(outside / "folder").ok()) return false;
    WriteBytes(outside / "folder\\inside.js", CourseText(3000, 2, 2));
    plain = CourseText(3000, 2, 3);
    WriteBytes(dir / "plain.js", plain);
    outsideBefore = TakeSnapshot(outside.path());
    return Link(outside / "target.js", dir / "linked.js") && Link(outside / "folder", dir / "lesson");
  }
  // Makes a link that goes with the course.
  bool Link(const std::string& target, const std::string& link) {
    links.push_back(link);
    return MakeUnixLink(target, link);
  }
  // The links go first, so that removing the course touches nothing outside.
  ~LinkedCourse() {
    for (const std::string& link : links) EXPECT_TRUE(RemoveUnixLink(link)) << link;
  }

  std::vector<std::string> links;
  TempFolder dir;
  TempFolder outside;
  Snapshot outsideBefore;
  std::string plain;
};

class WineLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TempFolder probe;
    if (UnixNameOf(probe.path()).empty()) GTEST_SKIP() << "not under Wine: no Unix links";
  }
};

// The loss that a link to a file outside once caused: the update read
// through it, moved the outside file in as the backup (MoveFileA moves
// the link's target) and deleted it, logging the file as converted. With
// backups and without, the link now fails, the folder link is not
// entered, and nothing outside the course changes; the check tells the
// same.
TEST_F(WineLinkTest, LinksLeadingOutOfTheCourseFailAndNothingOutsideChanges) {
  for (const bool keepBackup : {false, true}) {
    const std::string with = keepBackup ? "with backups" : "without backups";
    LinkedCourse course;
    ASSERT_TRUE(course.LayOut()) << with;
    const TempFolder& dir = course.dir;
    VectorSink checked;
    engine::CheckFolder(dir.path(), 0, checked);
    EXPECT_EQ(Outcomes(checked, dir.path()),
              (std::map<std::string, Outcome>{{"plain.js", Outcome::Due}, {"linked.js", Outcome::Failed}}))
        << with;

    TestRun run(keepBackup);
    FileRecorder recorder;
    engine::UpdateFolder(dir.path(), 0, run.run);
    recorder.Stop();
    // The walk passes the folder link over itself, without trying its pin.
    EXPECT_EQ(PinnedFolders(recorder), std::set<std::string>{dir.path()}) << with;
    EXPECT_EQ(Outcomes(run.sink, dir.path()),
              (std::map<std::string, Outcome>{{"plain.js", Outcome::Converted}, {"linked.js", Outcome::Failed}}))
        << with;
    EXPECT_TRUE(SameTree(TakeSnapshot(course.outside.path()), course.outsideBefore)) << with;
    // linked.js is still the link, and no backup bears its name.
    platform::InputFile linked;
    EXPECT_EQ(linked.Open(dir / "linked.js").condition(), platform::FileError::NotPlainFile) << with;
    EXPECT_EQ(platform::GetAttributes(dir / "linked_v1_0_0.js"), platform::kNoSuchFile) << with;
    EXPECT_TRUE(SameBytes(ReadBytes(dir / "plain.js"), ReferenceConvert(course.plain, kShiftJis))) << with;
  }
}

// A leftover temporary that is a link to a read-only file outside: put
// right, it would be moved in under its file's name (the file missing), or
// made writable and deleted (the file there), and Wine would do so to the
// outside file. It is left as it is, and so is the outside file.
TEST_F(WineLinkTest, LeftoverTemporaryThatIsALinkLeavesTheOutsideFileAlone) {
  for (const bool ownerThere : {false, true}) {
    LinkedCourse course;
    ASSERT_TRUE(course.LayOut());
    const TempFolder& dir = course.dir;
    const std::string temporary = engine::TemporaryNameOf(dir / "plain.js");
    ASSERT_TRUE(course.Link(course.outside / "target.js", temporary));
    ASSERT_TRUE(platform::SetAttributes(course.outside / "target.js", platform::kAttrReadOnly).ok());
    if (!ownerThere) {
      ASSERT_TRUE(platform::RemoveFile(dir / "plain.js").ok());
    }
    TestRun run(false);
    engine::UpdateFolder(dir.path(), 0, run.run);
    EXPECT_TRUE(SameTree(TakeSnapshot(course.outside.path()), course.outsideBefore)) << ownerThere;
    EXPECT_NE(platform::GetAttributes(course.outside / "target.js") & platform::kAttrReadOnly, 0u) << ownerThere;
    platform::InputFile left;
    EXPECT_EQ(left.Open(temporary).condition(), platform::FileError::NotPlainFile) << ownerThere;
    EXPECT_EQ(platform::MoveNoReplace(temporary, dir / "moved.js").condition(), platform::FileError::NotPlainFile);
    EXPECT_FALSE(platform::RemoveFile(temporary).ok());  // refused as read-only, then as a link
    EXPECT_EQ(platform::SetAttributes(temporary, 0).condition(), platform::FileError::NotPlainFile);
  }
}

// A dangling link named like the temporary of a course file: Wine follows
// it, so that the listing and the attribute query show nothing there and
// only the temporary's create meets it (ERROR_FILE_EXISTS), which once
// stopped the whole run. The update and the undo now fail that file alone
// and go on, nothing is created where the link leads, and the link stays.
TEST_F(WineLinkTest, DanglingLinkNamedLikeATemporaryFailsOnlyItsFile) {
  LinkedCourse course;
  ASSERT_TRUE(course.LayOut());
  const TempFolder& dir = course.dir;
  const std::string gone = course.outside / "gone.js";
  // The links' target is put back at the end, so that they can be removed.
  struct PutBack {
    ~PutBack() { WriteBytes(path, "back"); }
    std::string path;
  } putBack{gone};
  // Links to `gone`, which then goes; each reads as nothing.
  const auto makeDangling = [&](const std::string& link) {
    WriteBytes(gone, "soon gone");
    if (!course.Link(gone, link) || !platform::RemoveFile(gone).ok()) return false;
    return platform::GetAttributes(link) == platform::kNoSuchFile;
  };
  const std::string second = CourseText(3000, 2, 4);
  WriteBytes(dir / "second.js", second);
  ASSERT_TRUE(makeDangling(engine::TemporaryNameOf(dir / "plain.js")));

  TestRun run(true);
  EXPECT_NO_THROW(engine::UpdateFolder(dir.path(), 0, run.run));
  EXPECT_EQ(Outcomes(run.sink, dir.path()),
            (std::map<std::string, Outcome>{
                {"plain.js", Outcome::Failed}, {"second.js", Outcome::Converted}, {"linked.js", Outcome::Failed}}));
  EXPECT_TRUE(SameBytes(ReadBytes(dir / "plain.js"), course.plain));
  EXPECT_TRUE(SameTree(TakeSnapshot(course.outside.path()), course.outsideBefore));

  ASSERT_TRUE(makeDangling(engine::TemporaryNameOf(dir / "second.js")));
  std::int32_t restored = 0;
  VectorSink undone;
  engine::UndoRun undo{kShiftJis, restored, undone};
  EXPECT_NO_THROW(engine::UndoFolder(dir.path(), 0, undo));
  EXPECT_EQ(Outcomes(undone, dir.path()), (std::map<std::string, Outcome>{{"second.js", Outcome::Failed}}));
  EXPECT_TRUE(SameBytes(ReadBytes(dir / "second_v1_0_0.js"), second));
  EXPECT_TRUE(SameTree(TakeSnapshot(course.outside.path()), course.outsideBefore));
}

// Each refusal on its own: the listing and the attribute query mark the
// folder link as a reparse point (which the walk passes over), the pin
// refuses it, and the open refuses the file link as no plain file.
TEST_F(WineLinkTest, EachLayerRefusesTheLinks) {
  LinkedCourse course;
  ASSERT_TRUE(course.LayOut());
  const TempFolder& dir = course.dir;
  EXPECT_NE(platform::GetAttributes(dir / "lesson") & platform::kAttrReparsePoint, 0u);
  for (const platform::FolderEntry& entry : platform::ListFolder(dir.path(), 0)) {
    if (entry.name == "lesson") {
      EXPECT_NE(entry.attributes & platform::kAttrReparsePoint, 0u);
    }
  }
  platform::PinnedFolder pinned;
  EXPECT_EQ(pinned.Pin(dir / "lesson").condition(), platform::FileError::NotPlainFile);
  platform::PinnedFolder plainFolder;
  EXPECT_TRUE(plainFolder.Pin(dir.path()).ok());

  platform::InputFile in;
  EXPECT_EQ(in.Open(dir / "linked.js").condition(), platform::FileError::NotPlainFile);
  platform::InputFile own;
  EXPECT_TRUE(own.Open(dir / "plain.js").ok());
}

// The install folder itself a link: not walked, as on POSIX.
TEST_F(WineLinkTest, InstallFolderThatIsALinkIsNotWalked) {
  LinkedCourse course;
  ASSERT_TRUE(course.LayOut());
  TestRun run(false);
  engine::UpdateFolder(course.dir / "lesson", 0, run.run);
  EXPECT_TRUE(run.sink.files.empty());
  EXPECT_TRUE(SameTree(TakeSnapshot(course.outside.path()), course.outsideBefore));
}

}  // namespace
