// Faults that Windows makes: files that another handle holds open, for good
// or for a moment as scanners do, paths longer than the ANSI functions
// accept (MAX_PATH), names that the ANSI code page lacks or takes for a
// device, folders moved away midway. Windows only.
#include <cstdio>
#include <iterator>
#include <optional>

#include <gtest/gtest.h>

#include "engine/course_names.h"
#include "engine/file_conversion.h"
#include "engine/folder_walk.h"
#include "install/install_folder.h"
#include "platform/file_seam.h"
#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/io_error.h"
#include "platform/text.h"
#include "platform/win32/windows_api.h"
#include "tests/fault/fault_support.h"
#include "tests/fault/scanner.h"
#include "tests/support/file_bytes.h"
#include "tests/support/reference_conversion.h"
#include "tests/support/reference_update.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace nbrtest;

const platform::CodePage kShiftJis = platform::CodePage::ShiftJis();
const std::string kHit = "x = s.indexOf(\"\\\\\");\n";

// Writes `bytes` into the new file `path` with the wide calls, which reach
// names that the ANSI calls cannot.
void WriteWideFile(const std::wstring& path, const std::string& bytes) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
  DWORD written = 0;
  WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
  CloseHandle(file);
  ASSERT_EQ(written, bytes.size());
}

// Returns the bytes of `path` read with the wide calls, or "(missing)".
std::string ReadWideFile(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "(missing)";
  std::string bytes(1 << 16, '\0');
  DWORD got = 0;
  ReadFile(file, bytes.data(), DWORD(bytes.size()), &got, nullptr);
  CloseHandle(file);
  return bytes.substr(0, got);
}

// A handle held on a file for the length of a test, with the given sharing.
class HeldFile {
 public:
  HeldFile(const std::string& path, DWORD share)
      : handle_(CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr)) {}
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  ~HeldFile() { Release(); }
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
  void Release() {
    if (held()) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

class LockedFileTest : public TempFolderTest {
 protected:
  void SetUp() override {
    for (const char* name : {"a.js", "b.js", "c.htm"}) {
      const std::string text = CourseText(3000, 2, name[0]);
      WriteBytes(dir / name, text);
      originals[name] = text;
    }
  }
  std::map<std::string, std::string> originals;
};

TEST_F(LockedFileTest, FileSharedForReadingOnlyGivesTheFailureLineAndTheRunGoesOn) {
  const HoldBudget budget(100);  // the hold outlasts it
  HeldFile held(dir / "b.js", FILE_SHARE_READ);
  ASSERT_TRUE(held.held());
  TestRun run(false);
  engine::UpdateFolder(dir.path(), 0, run.run);
  held.Release();

  ASSERT_EQ(run.sink.files.size(), 3u);
  for (const engine::LoggedFile& file : run.sink.files) {
    const bool locked = file.path == dir / "b.js";
    EXPECT_EQ(file.outcome, locked ? engine::Outcome::Failed : engine::Outcome::Converted) << file.path;
  }
  EXPECT_EQ(run.count, 2);
  Snapshot expected;
  for (const auto& [name, text] : originals) expected[name] = name == "b.js" ? text : ReferenceConvert(text, kShiftJis);
  EXPECT_TRUE(SameTree(TakeSnapshot(dir.path()), expected));  // no temporary, no backup left
}

TEST_F(LockedFileTest, FileHeldWithoutSharingRaisesTheIoErrorAndNothingIsLost) {
  const HoldBudget budget(100);
  HeldFile held(dir / "b.js", 0);
  ASSERT_TRUE(held.held());
  TestRun run(false);
  try {
    engine::UpdateFolder(dir.path(), 0, run.run);
    ADD_FAILURE() << "no I/O error";
  } catch (const platform::IoError& error) {
    EXPECT_EQ(error.path(), dir / "b.js");
    EXPECT_EQ(error.code(), platform::OsErrorCode(ERROR_SHARING_VIOLATION));
  }
  held.Release();
  const Snapshot after = TakeSnapshot(dir.path());
  EXPECT_EQ(after.size(), originals.size());
  for (const auto& [name, text] : originals) {
    ASSERT_TRUE(after.count(name)) << name;
    EXPECT_TRUE(after.at(name) == text || after.at(name) == ReferenceConvert(text, kShiftJis)) << name;
  }
  EXPECT_TRUE(SameBytes(after.at("b.js"), originals["b.js"]));
}

TEST_F(TempFolderTest, VersionMarkerHeldRaisesTheIoErrorAndStaysAsItWas) {
  const HoldBudget budget(100);  // the holds outlast it
  WriteBytes(dir / "ver.txt", "1.0.1\r\n");
  for (DWORD share : {DWORD(0), DWORD(FILE_SHARE_READ), DWORD(FILE_SHARE_READ | FILE_SHARE_WRITE)}) {
    HeldFile held(dir / "ver.txt", share);
    ASSERT_TRUE(held.held());
    if (share == 0) {
      EXPECT_THROW(install::IsOldVersion(dir.path()), platform::IoError);
    }
    EXPECT_THROW(install::WriteNewVersion(dir.path()), platform::IoError) << "sharing " << share;
    held.Release();
    EXPECT_EQ(TakeSnapshot(dir.path()), (Snapshot{{"ver.txt", "1.0.1\r\n"}})) << "sharing " << share;
  }
}

// Lets no rename of the run start before `scanner` has opened the file
// renamed (for at most 5 s): so the run meets the scanner's holds however
// late a busy machine lets the scanner run, instead of by the luck of the
// moment.
class AfterTheScanner : public platform::FileSeam {
 public:
  explicit AfterTheScanner(const Scanner& scanner) : scanner_(scanner) { platform::SetFileSeam(this); }
  ~AfterTheScanner() { platform::SetFileSeam(nullptr); }
  AfterTheScanner(const AfterTheScanner&) = delete;
  AfterTheScanner& operator=(const AfterTheScanner&) = delete;
  platform::OsStatus Before(const platform::FileEvent& event) override {
    if (event.operation != platform::FileOperation::Rename) return {};
    const std::string from(event.path);
    for (int waited = 0; waited < 5000 && !scanner_.HasHeld(from); waited += 2) Sleep(2);
    return {};
  }
  void After(const platform::FileEvent&, platform::OsStatus) override {}

 private:
  const Scanner& scanner_;
};

// An update run (the walk, then the new version marker, as the window's
// update does) beside a scanner that holds each new or renamed file for a
// moment: every file is converted, no backup or temporary stays, ver.txt is
// written. A file held for longer than the waits gets its failure line.
TEST_F(TempFolderTest, RunBesideAScannerWaitsOutItsHolds) {
  const platform::CodePage codePage = platform::CodePage::ShiftJis();
  const char* const kFiles[] = {"a.js", "b.htm", "lesson\\c.js", "lesson\\d.js", "lesson\\deep\\e.htm"};
  constexpr DWORD kHoldMs = 300;
  struct Case {
    // The run starts once the scanner has let go of the files just written,
    // so that it meets the holds on its own temporaries and backups; or at
    // once, meeting the holds on the course files too.
    bool settled;
    const char* heldAllAlong;  // by another handle, sharing reading and writing; nullptr: none
    // Far past the scanner's holds, however late a busy machine lets it go,
    // so that only the file held all along fails.
    unsigned budgetMs;
  };
  for (const Case& c : {Case{true, nullptr, platform::kDefaultHoldBudgetMs}, Case{false, "lesson\\c.js", 2000}}) {
    TempFolder folder;
    ASSERT_TRUE(platform::CreateFolder(folder / "lesson").ok());
    ASSERT_TRUE(platform::CreateFolder(folder / "lesson\\deep").ok());
    HoldBudget budget(c.budgetMs);
    const Scanner scanner({folder.path(), folder / "lesson", folder / "lesson\\deep"}, kHoldMs);
    ASSERT_TRUE(scanner.watching());
    Snapshot expected{{"ver.txt", "1.0.2"}};
    for (const char* name : kFiles) {
      const std::string text = CourseText(20000, 3, static_cast<unsigned>(name[0]));
      WriteBytes(folder / name, text);
      expected[name] = c.heldAllAlong != nullptr && std::string(name) == c.heldAllAlong
                           ? text
                           : ReferenceConvert(text, codePage);
    }
    WriteBytes(folder / "ver.txt", "1.0.1");
    std::optional<HeldFile> held;
    if (c.heldAllAlong != nullptr) held.emplace(folder / c.heldAllAlong, FILE_SHARE_READ | FILE_SHARE_WRITE);

    if (c.settled) Sleep(2 * kHoldMs);

    TestRun run(false);
    const DWORD start = GetTickCount();
    {
      const AfterTheScanner inTurn(scanner);
      engine::UpdateFolder(folder.path(), 0, run.run);
      install::WriteNewVersion(folder.path());
    }
    const DWORD took = GetTickCount() - start;
    held.reset();

    const std::string when = std::string(c.settled ? "settled" : "at once") + ", held all along: " +
                             (c.heldAllAlong != nullptr ? c.heldAllAlong : "none");
    ASSERT_EQ(run.sink.files.size(), std::size(kFiles)) << when;
    for (const engine::LoggedFile& file : run.sink.files) {
      const bool failed = c.heldAllAlong != nullptr && file.path == folder / c.heldAllAlong;
      EXPECT_EQ(file.outcome, failed ? engine::Outcome::Failed : engine::Outcome::Converted) << file.path;
    }
    EXPECT_TRUE(SameTree(TakeSnapshot(folder.path()), expected)) << when;
    // The scanner held files, and some of them in the run's way.
    EXPECT_GE(scanner.holds(), static_cast<int>(std::size(kFiles))) << when;
    EXPECT_GT(budget.beats, 0) << when;
    std::printf("%s: %d files held, %d beats while waiting, %lu ms\n", when.c_str(), scanner.holds(), budget.beats,
                static_cast<unsigned long>(took));
  }
}

// No wait for what no wait changes: a read-only backup stays at once.
TEST_F(TempFolderTest, ReadOnlyBackupStaysWithoutWaiting) {
  WriteBytes(dir / "ro.js", CourseText(2000, 2, 3));
  ASSERT_TRUE(platform::SetAttributes(dir / "ro.js", platform::kAttrReadOnly).ok());
  const HoldBudget budget(platform::kDefaultHoldBudgetMs);
  EXPECT_TRUE(nbrtest::ReferenceUpdateFile(dir / "ro.js", false, kShiftJis));
  EXPECT_NE(platform::GetAttributes(dir / "ro_v1_0_0.js"), platform::kNoSuchFile);
  EXPECT_EQ(budget.beats, 0);
  platform::SetAttributes(dir / "ro_v1_0_0.js", 0);
}

TEST_F(TempFolderTest, NewVersionMarkerKeepsTheHiddenAndSystemAttributes) {
  WriteBytes(dir / "ver.txt", "1.0.0");
  ASSERT_TRUE(SetFileAttributesA((dir / "ver.txt").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  install::WriteNewVersion(dir.path());
  EXPECT_EQ(GetFileAttributesA((dir / "ver.txt").c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
            DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  EXPECT_EQ(ReadBytes(dir / "ver.txt"), "1.0.2");
  EXPECT_EQ(GetFileAttributesA((dir / "ver.txt.nbrtmp").c_str()), INVALID_FILE_ATTRIBUTES);
  SetFileAttributesA((dir / "ver.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(TempFolderTest, SystemFilesAndFoldersArePassedOver) {
  const std::string text = CourseText(2000, 2, 5);
  ASSERT_TRUE(platform::CreateFolder(dir / "sys").ok());
  for (const char* name : {"plain.js", "system.js", "sys\\inside.js"}) WriteBytes(dir / name, text);
  ASSERT_TRUE(SetFileAttributesA((dir / "system.js").c_str(), FILE_ATTRIBUTE_SYSTEM));
  ASSERT_TRUE(SetFileAttributesA((dir / "sys").c_str(), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM));
  ASSERT_NE(GetFileAttributesA((dir / "sys").c_str()) & FILE_ATTRIBUTE_SYSTEM, 0u);
  TestRun run(false);
  engine::UpdateFolder(dir.path(), 0, run.run);
  ASSERT_EQ(run.sink.files.size(), 1u);
  EXPECT_EQ(run.sink.files[0].path, dir / "plain.js");
  EXPECT_TRUE(SameBytes(ReadBytes(dir / "system.js"), text));
  EXPECT_TRUE(SameBytes(ReadBytes(dir / "sys\\inside.js"), text));
  SetFileAttributesA((dir / "system.js").c_str(), FILE_ATTRIBUTE_NORMAL);
  SetFileAttributesA((dir / "sys").c_str(), FILE_ATTRIBUTE_DIRECTORY);
}

// Files and folders made with the wide functions and the "\\?\" prefix,
// which accept paths that the program's ANSI calls refuse. Removed again
// the same way, since the test folder's own cleanup cannot reach them.
class LongPathTest : public TempFolderTest {
 protected:
  static std::wstring Wide(const std::string& ascii) { return L"\\\\?\\" + std::wstring(ascii.begin(), ascii.end()); }
  void MakeFolder(const std::string& path) {
    ASSERT_TRUE(CreateDirectoryW(Wide(path).c_str(), nullptr)) << GetLastError();
    made.push_back({path, true});
  }
  void MakeFile(const std::string& path, const std::string& bytes) {
    WriteWideFile(Wide(path), bytes);
    made.push_back({path, false});
  }
  static std::string ReadWide(const std::string& path) { return ReadWideFile(Wide(path)); }
  void TearDown() override {
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
      if (it->second) {
        RemoveDirectoryW(Wide(it->first).c_str());
      } else {
        DeleteFileW(Wide(it->first).c_str());
      }
    }
  }
  std::vector<std::pair<std::string, bool>> made;
};

// The walk cannot list the folder: it is logged as failed, its file left
// as it was, as a file whose backup's name would be too long is.
TEST_F(LongPathTest, FolderPastThePathLimitIsLoggedAsFailed) {
  const std::string text = "x = s.indexOf(\"\\\\\");\n";
  WriteBytes(dir / "top.js", text);
  const std::string deep = dir / std::string(262 - dir.path().size(), 'g');  // "\*.*" makes it too long
  MakeFolder(deep);
  MakeFile(deep + "\\in.js", text);
  TestRun run(false);
  engine::UpdateFolder(dir.path(), 0, run.run);
  ASSERT_EQ(run.sink.files.size(), 2u);
  EXPECT_EQ(run.sink.files[0].path, dir / "top.js");
  EXPECT_EQ(run.sink.files[1].path, deep);
  EXPECT_EQ(run.sink.files[1].outcome, engine::Outcome::Failed);
  EXPECT_EQ(ReadWide(deep + "\\in.js"), text);
}

TEST_F(LongPathTest, FileNamePastThePathLimitRaisesTheIoErrorAndStaysAsItWas) {
  const std::string text = "x = s.indexOf(\"\\\\\");\n";
  const std::string folder = dir / std::string(250 - dir.path().size(), 'f');  // still listable
  MakeFolder(folder);
  const std::string file = folder + "\\" + std::string(20, 'x') + ".js";
  MakeFile(file, text);
  TestRun run(false);
  EXPECT_THROW(engine::UpdateFolder(dir.path(), 0, run.run), platform::IoError);
  EXPECT_TRUE(run.sink.files.empty());
  EXPECT_EQ(ReadWide(file), text);
  EXPECT_EQ(ReadWide(engine::TemporaryNameOf(file)), "(missing)");
}

// Returns the length of the longest path that the ANSI calls let the test
// create in `folder`.
std::size_t LongestPath(const std::string& folder) {
  for (std::size_t length = folder.size() + 2;; ++length) {
    const std::string path = folder + "\\" + std::string(length - folder.size() - 1, 'p');
    platform::OutputFile file;
    if (!file.CreateNew(path).ok()) return length - 1;
    file.Close();
    platform::RemoveFile(path);
  }
}

TEST_F(LongPathTest, PathLengthsAroundTheLimit) {
  // Windows documents 259 bytes for the ANSI calls; Wine takes 260 (its
  // buffer for the converted name holds 260 characters and the end mark).
  // Past that they fail with ERROR_FILENAME_EXCED_RANGE (206). The
  // temporary's and the backup's names are 7 bytes longer than the file's.
  const std::size_t longest = LongestPath(dir.path());
  EXPECT_TRUE(longest == 259 || longest == 260) << longest;
  enum class Result { Converted, Failed, IoError };
  const std::size_t lengths[] = {252, 253, 256, 259, longest, longest + 1};
  const std::string text = "x = s.indexOf(\"\\\\\");\n";
  const std::string converted = "x = s.indexOf(\"/\");\r\n";
  for (const std::size_t length : lengths) {
    const Result result = length + 7 <= longest ? Result::Converted
                          : length <= longest   ? Result::Failed
                                                : Result::IoError;
    const std::string prefix = dir / std::to_string(length);
    const std::string folder = prefix + std::string(240 - prefix.size(), 'f');
    MakeFolder(folder);
    const std::string file = folder + "\\" + std::string(length - folder.size() - 4, 'x') + ".js";
    ASSERT_EQ(file.size(), length);
    MakeFile(file, text);
    MakeFile(folder + "\\b.js", text);
    TestRun run(false);
    if (result == Result::IoError) {
      try {
        engine::UpdateFolder(folder, 0, run.run);
        ADD_FAILURE() << length << ": no I/O error";
      } catch (const platform::IoError& error) {  // from NeedsUpdate
        EXPECT_EQ(error.path(), file);
        EXPECT_EQ(error.operation(), platform::IoOperation::Open);
        EXPECT_EQ(platform::ConditionOf(error.code()), platform::FileError::NameTooLong) << error.code();
      }
    } else {
      engine::UpdateFolder(folder, 0, run.run);
      ASSERT_EQ(run.sink.files.size(), 2u) << length;
      for (const engine::LoggedFile& logged : run.sink.files) {
        const bool converts = logged.path != file || result == Result::Converted;
        EXPECT_EQ(logged.outcome, converts ? engine::Outcome::Converted : engine::Outcome::Failed) << logged.path;
      }
      EXPECT_EQ(ReadWide(folder + "\\b.js"), converted) << length;  // the run went on
    }
    EXPECT_EQ(ReadWide(file), result == Result::Converted ? converted : text) << length;
    EXPECT_EQ(ReadWide(engine::TemporaryNameOf(file)), "(missing)") << length;
    EXPECT_EQ(ReadWide(engine::BackupNameOf(file)), "(missing)") << length;
  }
}

// A file name that the ANSI code page cannot spell: the listing gives "?"
// for each character it lacks, and opening that stand-in gives
// ERROR_INVALID_NAME (123). The Unix side of the file is a UTF-8 name.
TEST_F(TempFolderTest, NameTheCodePageCannotSpellIsLoggedAsFailedAndTheRunGoesOn) {
  const std::string text = kHit;
  const std::wstring hangul = platform::AnsiToWide(dir.path()) + L"\\\uD55C\uAE00.js";
  WriteWideFile(hangul, text);
  WriteBytes(dir / "b.js", text);

  const std::string listed = dir / "??.js";
  platform::InputFile in;
  EXPECT_EQ(in.Open(listed).code(), platform::OsErrorCode(ERROR_INVALID_NAME));
  TestRun run(false);
  engine::UpdateFolder(dir.path(), 0, run.run);
  ASSERT_EQ(run.sink.files.size(), 2u);
  for (const engine::LoggedFile& logged : run.sink.files) {
    EXPECT_EQ(logged.outcome, logged.path == listed ? engine::Outcome::Failed : engine::Outcome::Converted)
        << logged.path;
  }
  EXPECT_EQ(run.count, 1);
  EXPECT_EQ(ReadBytes(dir / "b.js"), ReferenceConvert(text, kShiftJis));
  // The file itself is as it was, and nothing was made beside it.
  EXPECT_EQ(ReadWideFile(hangul), text);
  EXPECT_EQ(platform::ListFolder(dir.path(), 0).size(), 2u);
}

// Names with characters that code page 932 lacks, made with the wide calls.
// The ANSI listing would spell them with "best fit" look-alikes: the yen
// sign U+00A5 as 0x5C, the backslash, so that "\u00A5..\u00A5..\u00A5x.js" in
// course\lesson would be joined into a path to x.js beside the course, and
// "\u00E9" as "e", so that "caf\u00E9.js" would be taken for cafe.js beside
// it. Each is a failed file or folder (whose files are never looked at);
// nothing outside the course changes, and cafe.js is treated once.
TEST_F(TempFolderTest, NamesThatTheCodePageLacksLeadNowhere) {
  if (GetACP() != 932) GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not 932";
  const std::string course = dir / "course";
  const std::string lesson = course + "\\lesson";
  ASSERT_TRUE(platform::CreateFolder(course).ok());
  ASSERT_TRUE(platform::CreateFolder(lesson).ok());
  WriteBytes(dir / "x.js", kHit);
  ASSERT_TRUE(platform::CreateFolder(dir / "out").ok());
  WriteBytes(dir / "out\\y.js", kHit);
  WriteBytes(lesson + "\\cafe.js", kHit);
  const std::wstring wide = platform::AnsiToWide(lesson) + L"\\";
  const std::wstring yenFile = wide + L"\u00A5..\u00A5..\u00A5x.js";
  const std::wstring yenFolder = wide + L"\u00A5..\u00A5..\u00A5out";
  const std::wstring accented = wide + L"caf\u00E9.js";
  WriteWideFile(yenFile, kHit);
  ASSERT_TRUE(CreateDirectoryW(yenFolder.c_str(), nullptr)) << GetLastError();
  WriteWideFile(yenFolder + L"\\y.js", kHit);
  WriteWideFile(accented, kHit);

  TestRun run(false);
  engine::UpdateFolder(course, 0, run.run);
  using engine::Outcome;
  const std::map<std::string, Outcome> expected = {{"lesson\\cafe.js", Outcome::Converted},
                                                   {"lesson\\caf?.js", Outcome::Failed},
                                                   {"lesson\\?..?..?out", Outcome::Failed},
                                                   {"lesson\\?..?..?x.js", Outcome::Failed}};
  EXPECT_EQ(Outcomes(run.sink, course), expected);
  EXPECT_EQ(run.count, 1);
  EXPECT_EQ(ReadBytes(dir / "x.js"), kHit);
  EXPECT_EQ(ReadBytes(dir / "out\\y.js"), kHit);
  EXPECT_EQ(ReadBytes(lesson + "\\cafe.js"), ReferenceConvert(kHit, kShiftJis));
  EXPECT_EQ(ReadWideFile(yenFile), kHit);
  EXPECT_EQ(ReadWideFile(yenFolder + L"\\y.js"), kHit);
  EXPECT_EQ(ReadWideFile(accented), kHit);
  DeleteFileW(yenFile.c_str());
  DeleteFileW((yenFolder + L"\\y.js").c_str());
  RemoveDirectoryW(yenFolder.c_str());
  DeleteFileW(accented.c_str());
}

// A heartbeat that, at each beat of the run (before each course file, all
// of them in the folder `lesson`, and between its steps), tries to move
// `lesson` and the course itself away, as whoever can write into the course
// could, to put a link to another folder in their place.
class MoveAwayHeartbeat : public engine::Heartbeat {
 public:
  MoveAwayHeartbeat(std::string course, std::string lesson) : course_(std::move(course)), lesson_(std::move(lesson)) {}
  void Beat() noexcept override {
    ++tries;
    moved += MoveFileA(lesson_.c_str(), (lesson_ + ".moved").c_str()) ? 1 : 0;
    moved += MoveFileA(course_.c_str(), (course_ + ".moved").c_str()) ? 1 : 0;
  }
  int tries = 0;
  int moved = 0;

 private:
  std::string course_, lesson_;
};

TEST_F(TempFolderTest, FoldersOfTheWalkCannotBeMovedAwayWhileItIsInThem) {
  const std::string course = dir / "course";
  const std::string lesson = course + "\\lesson";
  ASSERT_TRUE(platform::CreateFolder(course).ok());
  ASSERT_TRUE(platform::CreateFolder(lesson).ok());
  for (const char* name : {"a.js", "b.htm", "c.js"}) WriteBytes(lesson + "\\" + name, kHit);
  MoveAwayHeartbeat heartbeat(course, lesson);
  std::int32_t count = 0;
  VectorSink sink;
  engine::UpdateRun run{.keepBackup = false, .codePage = kShiftJis, .convertedCount = count, .log = sink,
                        .heartbeat = &heartbeat};
  engine::UpdateFolder(course, 0, run);
  EXPECT_GE(heartbeat.tries, 3) << "a beat before each of the three files";
  EXPECT_EQ(heartbeat.moved, 0) << "a folder of the walk was moved while the walk was in it";
  EXPECT_EQ(count, 3);
  for (const char* name : {"a.js", "b.htm", "c.js"}) {
    EXPECT_EQ(ReadBytes(lesson + "\\" + name), ReferenceConvert(kHit, kShiftJis)) << name;
  }
  // Released once the walk is done.
  EXPECT_TRUE(MoveFileA(lesson.c_str(), (lesson + ".moved").c_str())) << GetLastError();
}

// Names that the ANSI calls take for a device (made with the "\\?\" form,
// which takes them for files): each is a failed file, none is opened, and
// the run goes on. Opened by its ANSI name, such a file is the device,
// which the file services refuse as no plain file.
TEST_F(LongPathTest, DeviceNamesAreFailedFilesAndTheRunGoesOn) {
  const char* const devices[] = {"con.js", "AUX.htm", "com1.js", "nul.js", "lpt9 .js", "Prn.min.htm"};
  for (const char* name : devices) MakeFile(dir / name, kHit);
  WriteBytes(dir / "b.js", kHit);
  TestRun run(false);
  engine::UpdateFolder(dir.path(), 0, run.run);
  std::map<std::string, engine::Outcome> expected = {{"b.js", engine::Outcome::Converted}};
  for (const char* name : devices) expected[name] = engine::Outcome::Failed;
  EXPECT_EQ(Outcomes(run.sink, dir.path()), expected);
  for (const char* name : devices) EXPECT_EQ(ReadWide(dir / name), kHit) << name;

  platform::InputFile in;
  const platform::OsStatus opened = in.Open(dir / "nul.js");
  EXPECT_EQ(opened.condition(), platform::FileError::NotPlainFile) << opened.code();
  EXPECT_TRUE(engine::NeedsUpdate(dir / "nul.js"));
  EXPECT_FALSE(nbrtest::ReferenceUpdateFile(dir / "nul.js", false, kShiftJis));
  EXPECT_EQ(ReadWide(dir / "nul.js"), kHit);
}

}  // namespace
