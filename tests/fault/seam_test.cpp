// The order of UpdateFile's file operations, and what each failure leaves:
// every create, write, flush, close, rename and deletion of a conversion is
// failed in turn through the file seam, on either backend.
#include <cstdio>
#include <map>

#include <gtest/gtest.h>

#include "engine/file_conversion.h"
#include "engine/folder_walk.h"
#include "install/install_folder.h"
#include "platform/io_error.h"
#include "tests/fault/fault_support.h"
#include "tests/fault/file_recorder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/reference_conversion.h"
#include "tests/support/reference_update.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace nbrtest;
using platform::FileOperation;

const platform::CodePage kShiftJis = platform::CodePage::ShiftJis();

class UpdateFileSeamTest : public TempFolderTest {
 protected:
  void SetUp() override {
    original = CourseText(5000, 3, 7);
    converted = ReferenceConvert(original, kShiftJis);
  }
  // Counts the operations of each kind in a clean conversion.
  std::map<FileOperation, int> CleanCounts(bool keepBackup) {
    TempFolder folder;
    WriteBytes(folder / "a.js", original);
    FileRecorder recorder;
    EXPECT_TRUE(nbrtest::ReferenceUpdateFile(folder / "a.js", keepBackup, kShiftJis));
    std::map<FileOperation, int> counts;
    for (const RecordedOperation& op : recorder.operations()) ++counts[op.operation];
    return counts;
  }
  std::string original, converted;
};

TEST_F(UpdateFileSeamTest, FlushOfTheConvertedTextComesBeforeEveryRename) {
  WriteBytes(dir / "a.js", original);
  FileRecorder recorder;
  ASSERT_TRUE(nbrtest::ReferenceUpdateFile(dir / "a.js", false, kShiftJis));
  recorder.Stop();
  const std::string own = dir / "a.js";
  const std::string temporary = engine::TemporaryNameOf(own);
  const std::string backup = engine::BackupNameOf(own);
  std::string order;
  for (const RecordedOperation& op : recorder.operations()) order += Describe(op) + "\n";

  int lastWrite = -1;
  for (std::size_t i = 0; i < recorder.operations().size(); ++i) {
    if (recorder.operations()[i].operation == FileOperation::Write) {
      EXPECT_EQ(recorder.NameOfHandle(i), temporary) << order;
      lastWrite = static_cast<int>(i);
    }
  }
  const int flush = recorder.IndexOf(FileOperation::Flush, temporary);
  const int aside = recorder.IndexOf(FileOperation::Rename, own);
  const int home = recorder.IndexOf(FileOperation::Rename, temporary);
  const int removed = recorder.IndexOf(FileOperation::Remove, backup);
  ASSERT_GE(lastWrite, 0) << order;
  EXPECT_GT(flush, lastWrite) << order;
  EXPECT_GT(aside, flush) << order;  // the original moves only once its converted form is durable
  EXPECT_GT(home, aside) << order;
  EXPECT_GT(removed, home) << order;
  EXPECT_EQ(recorder.operations()[aside].target, backup) << order;
  EXPECT_EQ(recorder.operations()[home].target, own) << order;
}

TEST_F(UpdateFileSeamTest, FinalRenameThatFailsPutsTheOriginalBack) {
  WriteBytes(dir / "a.js", original);
  FileRecorder recorder;
  recorder.FailNth(FileOperation::Rename, 2, kRefusedCode);  // the temporary to the file's own name
  try {
    nbrtest::ReferenceUpdateFile(dir / "a.js", true, kShiftJis);
    ADD_FAILURE() << "no I/O error";
  } catch (const platform::IoError& error) {
    EXPECT_EQ(error.operation(), platform::IoOperation::Rename);
    EXPECT_EQ(error.code(), kRefusedCode);
  }
  recorder.Stop();
  EXPECT_EQ(TakeSnapshot(dir.path()), (Snapshot{{"a.js", original}}));
}

// A seam that lets each system call of a write take at most `longest`
// bytes, as a full disk or a signal can make the system cut it short.
class ShortWrites : public platform::FileSeam {
 public:
  explicit ShortWrites(std::size_t longest) : longest_(longest), previous_(platform::SetFileSeam(this)) {}
  ~ShortWrites() { platform::SetFileSeam(previous_); }
  ShortWrites(const ShortWrites&) = delete;
  ShortWrites& operator=(const ShortWrites&) = delete;
  platform::OsStatus Before(const platform::FileEvent&) override { return {}; }
  void After(const platform::FileEvent&, platform::OsStatus) override {}
  std::size_t LongestWrite(const platform::FileEvent& event) override {
    if (event.size > longest_) ++cut;
    return longest_;
  }
  int cut = 0;  // writes that the system call could not take at once

 private:
  std::size_t longest_;
  platform::FileSeam* previous_;
};

// Another program that creates a file at the name `taken` just before the
// rename onto it, as one may between the check that the name is free and
// that rename; once, through the file services themselves.
class TakesTheName : public platform::FileSeam {
 public:
  TakesTheName(std::string taken, std::string bytes)
      : taken_(std::move(taken)), bytes_(std::move(bytes)), previous_(platform::SetFileSeam(this)) {}
  ~TakesTheName() { platform::SetFileSeam(previous_); }
  TakesTheName(const TakesTheName&) = delete;
  TakesTheName& operator=(const TakesTheName&) = delete;
  platform::OsStatus Before(const platform::FileEvent& event) override {
    if (!done && event.operation == FileOperation::Rename && event.target == taken_) {
      done = true;  // first: the writes below come through here too
      WriteBytes(taken_, bytes_);
    }
    return {};
  }
  void After(const platform::FileEvent&, platform::OsStatus) override {}
  bool done = false;

 private:
  std::string taken_;
  std::string bytes_;
  platform::FileSeam* previous_;
};

// The backup name taken by another program at the moment of the course
// file's rename onto it: the rename fails, nothing deletes the other
// program's file, and the course file keeps its bytes and is logged as
// failed; nothing else is left. With and without backups.
TEST_F(UpdateFileSeamTest, BackupNameTakenAtTheRenameKeepsTheOtherFile) {
  for (bool keepBackup : {false, true}) {
    TempFolder folder;
    WriteBytes(folder / "a.js", original);
    const std::string theirs = "another program's file";
    VectorSink log;
    std::int32_t count = 0;
    {
      TakesTheName seam(engine::BackupNameOf(folder / "a.js"), theirs);
      engine::UpdateRun run{keepBackup, kShiftJis, count, log};
      engine::UpdateFolder(folder.path(), 0, run);
      EXPECT_TRUE(seam.done) << keepBackup;
    }
    ASSERT_EQ(log.files.size(), 1u) << keepBackup;
    EXPECT_EQ(log.files[0].outcome, engine::Outcome::Failed) << keepBackup;
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(SameTree(TakeSnapshot(folder.path()), (Snapshot{{"a.js", original}, {"a_v1_0_0.js", theirs}})))
        << keepBackup;
  }
}

// Writes that the system cuts short are written on, on either backend: a
// conversion and the new version marker written 7 bytes to a call (and
// one byte) come out whole.
TEST_F(UpdateFileSeamTest, WritesCutShortAreWrittenOn) {
  for (const std::size_t longest : {std::size_t(7), std::size_t(1)}) {
    TempFolder folder;
    WriteBytes(folder / "a.js", original);
    WriteBytes(folder / "ver.txt", "1.0.1");
    ShortWrites seam(longest);
    ASSERT_TRUE(nbrtest::ReferenceUpdateFile(folder / "a.js", false, kShiftJis));
    install::WriteNewVersion(folder.path());
    EXPECT_GT(seam.cut, 0);
    EXPECT_TRUE(SameTree(TakeSnapshot(folder.path()), (Snapshot{{"a.js", converted}, {"ver.txt", "1.0.2"}})))
        << longest << " bytes a call";
  }
}

// Each operation of a conversion failed in turn: the file holds its original
// bytes (an I/O error, or false when it cannot be moved aside) or its
// converted bytes (a failed deletion of the backup is ignored), under its
// own name; no temporary stays; a backup stays only beside a converted file.
TEST_F(UpdateFileSeamTest, EachFailedOperationLeavesTheFileWhole) {
  int cases = 0;
  for (bool keepBackup : {false, true}) {
    for (const auto& [kind, count] : CleanCounts(keepBackup)) {
      for (int nth = 1; nth <= count; ++nth) {
        const std::string when = " (keep " + std::to_string(keepBackup) + ", " +
                                 KindName(kind) + " #" + std::to_string(nth) + " failed)";
        TempFolder folder;
        WriteBytes(folder / "a.js", original);
        bool threw = false, result = false;
        {
          FileRecorder recorder;
          recorder.FailNth(kind, nth, kFailureCode);
          try {
            result = nbrtest::ReferenceUpdateFile(folder / "a.js", keepBackup, kShiftJis);
          } catch (const platform::IoError&) {
            threw = true;
          }
        }
        ++cases;
        const Snapshot after = TakeSnapshot(folder.path());
        if (threw || !result) {
          EXPECT_EQ(after, (Snapshot{{"a.js", original}})) << when;
        } else {
          ASSERT_TRUE(after.count("a.js")) << when;
          EXPECT_EQ(after.at("a.js"), converted) << when;
          EXPECT_EQ(after.count(engine::TemporaryNameOf("a.js")), 0u) << when;
          EXPECT_EQ(after.size(), after.count("a_v1_0_0.js") + 1) << when;
          if (after.count("a_v1_0_0.js")) {
            EXPECT_EQ(after.at("a_v1_0_0.js"), original) << when;
          }
          if (keepBackup) {
            EXPECT_EQ(after.count("a_v1_0_0.js"), 1u) << when;
          }
        }
        // Only a failed deletion of the backup lets the conversion succeed,
        // and a failed attribute query, which answers that nothing bears
        // the backup's name (the rename then finds it free).
        EXPECT_EQ(!threw && result, kind == FileOperation::Remove || kind == FileOperation::Attributes) << when;
      }
    }
  }
  std::printf("seam: %d conversions, each with one of its operations failed\n", cases);
  EXPECT_GE(cases, 12);
}

// Another program's momentary hold (kHeldCode) on each
// rename, deletion and creation of a conversion: a hold within the budget is
// waited out, beating meanwhile, and the conversion ends as if nothing had
// held the file; a hold past it ends as that failure always did.
TEST_F(UpdateFileSeamTest, HeldFilesAreWaitedForUpToTheBudget) {
  enum class Ends { Converted, Failed, Raised };
  struct Case {
    FileOperation kind;
    int nth;
    int times;  // the attempts that find the file held
    Ends ends;
    Snapshot after;
  };
  const Snapshot untouched{{"a.js", original}};
  const Snapshot done{{"a.js", converted}};
  const Snapshot backupLeft{{"a.js", converted}, {"a_v1_0_0.js", original}};
  const int kForever = 1000;
  const Case cases[] = {
      {FileOperation::Create, 1, 3, Ends::Converted, done},        // the temporary
      {FileOperation::Rename, 1, 3, Ends::Converted, done},        // the original to its backup name
      {FileOperation::Rename, 2, 3, Ends::Converted, done},        // the temporary to the file's name
      {FileOperation::Remove, 1, 3, Ends::Converted, done},        // the backup
      {FileOperation::Create, 1, kForever, Ends::Raised, untouched},
      {FileOperation::Rename, 1, kForever, Ends::Failed, untouched},
      {FileOperation::Rename, 2, kForever, Ends::Raised, untouched},
      {FileOperation::Remove, 1, kForever, Ends::Converted, backupLeft},
  };
  for (const Case& c : cases) {
    const std::string when = std::string(" (") + KindName(c.kind) + " #" + std::to_string(c.nth) + " held " +
                             std::to_string(c.times) + " times)";
    TempFolder folder;
    WriteBytes(folder / "a.js", original);
    HoldBudget budget(c.times == kForever ? 60 : platform::kDefaultHoldBudgetMs);
    FileRecorder recorder;
    recorder.FailNth(c.kind, c.nth, kHeldCode, c.times);
    Ends ends = Ends::Raised;
    try {
      ends = nbrtest::ReferenceUpdateFile(folder / "a.js", false, kShiftJis) ? Ends::Converted : Ends::Failed;
    } catch (const platform::IoError& error) {
      EXPECT_EQ(error.code(), kHeldCode) << when;
    }
    recorder.Stop();
    EXPECT_EQ(ends, c.ends) << when;
    EXPECT_EQ(TakeSnapshot(folder.path()), c.after) << when;
    int held = 0;
    for (const RecordedOperation& op : recorder.operations()) held += op.injected ? 1 : 0;
    if (c.times != kForever) {
      EXPECT_EQ(held, c.times) << when;
    }
    EXPECT_GT(held, 1) << when;
    EXPECT_GE(budget.beats, held - 1) << when;  // every wait beats
  }
}

// When the converted file cannot take its name and the original cannot be
// put back either, the converted text stays under the temporary's name and
// the next run puts it in place.
TEST_F(UpdateFileSeamTest, ConvertedTextOutlivesAFailedRenameAndAFailedUndo) {
  WriteBytes(dir / "a.js", original);
  {
    FileRecorder recorder;
    recorder.FailNth(FileOperation::Rename, 2, kFailureCode);  // the temporary to the file's own name
    recorder.FailNth(FileOperation::Rename, 3, kFailureCode);  // the backup back
    EXPECT_THROW(nbrtest::ReferenceUpdateFile(dir / "a.js", false, kShiftJis), platform::IoError);
  }
  EXPECT_EQ(TakeSnapshot(dir.path()), (Snapshot{{"a_v1_0_0.js", original}, {"a.js.nbrtmp", converted}}));
  TestRun run(false);
  engine::UpdateFolder(dir.path(), 0, run.run);
  EXPECT_EQ(TakeSnapshot(dir.path()), (Snapshot{{"a_v1_0_0.js", original}, {"a.js", converted}}));
  EXPECT_TRUE(run.sink.files.empty());
}

}  // namespace
