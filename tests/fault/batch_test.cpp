// The run in batches: each batch's flush comes after its files' writes and
// before their renames, and a failure anywhere in a batch leaves the tree,
// the log and the error that the file-by-file run (batches of one file)
// leaves: the same failure is made in both, through the file seam.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/folder_walk.h"
#include "platform/files.h"
#include "platform/io_error.h"
#include "tests/fault/fault_support.h"
#include "tests/fault/file_recorder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace nbrtest;
using platform::FileOperation;

constexpr engine::BatchLimits kOneByOne{1, std::uint64_t(1) << 30};
constexpr engine::BatchLimits kThrees{3, std::uint64_t(1) << 30};
// Seven open files and pinned folders: on the lessons, batches that hold
// folders the walk has left.
constexpr engine::BatchLimits kSevens{7, std::uint64_t(1) << 30};

// Seven course files to convert and one that needs nothing, in one folder,
// or (`lessons`) in the install folder and lesson folders below it.
void LayOutCourse(const std::string& root, bool lessons) {
  const char* flat[] = {"a.js", "b.htm", "c.js", "d.js", "e.htm", "f.js", "g.js"};
  const char* tree[] = {"a.js", "l1\\b.htm", "l1\\c.js", "l2\\d.js", "l2\\x\\e.htm", "l3\\f.js", "l4\\g.js"};
  if (lessons) {
    for (const char* folder : {"l1", "l2", "l2\\x", "l3", "l4"}) platform::CreateFolder(root + "\\" + folder);
  }
  unsigned seed = 40;
  for (const char* name : lessons ? tree : flat) WriteBytes(root + "\\" + name, CourseText(3000, 2, seed++));
  WriteBytes(root + "\\plain.js", CourseText(2000, 0, seed));
}

struct Failure {
  FileOperation kind;
  int nth;
  platform::OsErrorCode code;
  int times;
};

struct Outcome {
  Snapshot tree;
  std::vector<std::string> lines;  // relative path, outcome, number
  std::string error;               // the operation and the file, or empty
  std::vector<RecordedOperation> operations;
};

Outcome RunCourse(engine::BatchLimits limits, const std::vector<Failure>& failures, bool lessons = false) {
  TempFolder root;
  LayOutCourse(root.path(), lessons);
  TestRun run(false);
  run.run.limits = limits;
  Outcome outcome;
  {
    FileRecorder recorder;
    for (const Failure& failure : failures) recorder.FailNth(failure.kind, failure.nth, failure.code, failure.times);
    try {
      engine::UpdateFolder(root.path(), 0, run.run);
    } catch (const platform::IoError& error) {
      outcome.error = std::to_string(static_cast<int>(error.operation())) + " " +
                      error.path().substr(root.path().size()) + " " + std::to_string(error.code());
    }
    outcome.operations = recorder.operations();
  }
  outcome.tree = TakeSnapshot(root.path());
  for (const engine::LoggedFile& file : run.sink.files) {
    outcome.lines.push_back(file.path.substr(root.path().size()) + " " +
                            std::to_string(static_cast<int>(file.outcome)) + " " + std::to_string(file.ordinal));
  }
  return outcome;
}

TEST(BatchTest, EachFileIsRenamedOnlyAfterAFlushThatFollowsItsLastWrite) {
  for (const bool lessons : {false, true}) {
    SCOPED_TRACE(lessons ? "on the lessons" : "in one folder");
    const Outcome batched = RunCourse(lessons ? kSevens : kThrees, {}, lessons);
    const std::vector<RecordedOperation>& ops = batched.operations;
    EXPECT_EQ(batched.lines.size(), 7u);
    std::string order;
    for (const RecordedOperation& op : ops) order += Describe(op) + "\n";
    std::map<std::intptr_t, std::string> nameOf;  // open handles
    std::map<std::string, std::size_t> lastWrite;
    std::size_t volumeFlushes = 0, renames = 0;
    for (std::size_t i = 0; i < ops.size(); ++i) {
      const RecordedOperation& op = ops[i];
      if (op.operation == FileOperation::Create && op.ok) nameOf[op.handle] = op.path;
      if (op.operation == FileOperation::Write) lastWrite[nameOf[op.handle]] = i;
      if (op.operation == FileOperation::FlushVolume) ++volumeFlushes;
      if (op.operation != FileOperation::Rename || op.path.find(".nbrtmp") == std::string::npos) continue;
      ++renames;
      // The temporary takes its name: a flush of it, or of the volume, came
      // after its last write and before the original moved aside.
      const std::size_t written = lastWrite.at(op.path);
      bool flushed = false;
      for (std::size_t j = written + 1; j < i; ++j) {
        const bool ofIt = ops[j].operation == FileOperation::Flush && nameOf[ops[j].handle] == op.path;
        flushed = flushed || (ops[j].ok && (ofIt || ops[j].operation == FileOperation::FlushVolume));
        if (ops[j].operation == FileOperation::Rename && ops[j].target == engine::BackupNameOf(op.target)) {
          EXPECT_TRUE(flushed) << op.path << " moved aside before its flush:\n" << order;
        }
      }
    }
    EXPECT_EQ(renames, 7u) << order;
    // In one folder, the batches: three files, three, one; each asks for
    // the volume's flush once (which Wine refuses: each file is flushed
    // then). On the lessons, fewer batches than folders with files.
    if (lessons) {
      EXPECT_LT(volumeFlushes, 4u) << order;
    } else {
      EXPECT_EQ(volumeFlushes, 3u) << order;
    }
  }
}

TEST(BatchTest, AFailureInABatchLeavesWhatTheFileByFileRunLeaves) {
  const platform::OsErrorCode failure = kFailureCode;
  const struct {
    const char* what;
    std::vector<Failure> failures;
    bool ends;  // the run ends on the error
    std::size_t lines;
  } cases[] = {
      {"nothing fails", {}, false, 7},
      {"the 8th open: a file read for its check or its conversion", {{FileOperation::Open, 8, failure, 1}}, true, 3},
      {"the 2nd file's conversion cannot create its temporary", {{FileOperation::Create, 2, failure, 1}}, true, 1},
      {"the 5th write: into the 3rd file's temporary", {{FileOperation::Write, 5, failure, 1}}, true, 2},
      {"the volume's flush fails: a flush per file", {{FileOperation::FlushVolume, 1, failure, 1000}}, false, 7},
      {"then the 2nd file's own flush fails too",
       {{FileOperation::FlushVolume, 1, failure, 1000}, {FileOperation::Flush, 2, failure, 1}}, true, 1},
      {"the 5th file's own flush",
       {{FileOperation::FlushVolume, 1, failure, 1000}, {FileOperation::Flush, 5, failure, 1}}, true, 4},
      {"the 2nd file cannot move aside (refused)", {{FileOperation::Rename, 3, kRefusedCode, 1}}, false, 7},
      {"the 3rd file's temporary cannot take its name", {{FileOperation::Rename, 6, failure, 1}}, true, 2},
      {"the 4th file's temporary cannot close", {{FileOperation::Close, 4, failure, 1}}, true, 3},
      // In one folder, no third pin; on the lessons, a folder that the
      // walk cannot enter while the batch holds the folders before it.
      {"the 3rd folder cannot be pinned", {{FileOperation::Pin, 3, failure, 1}}, false, 7},
  };
  for (const bool lessons : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (lessons ? ", on the lessons" : ", in one folder"));
      const Outcome single = RunCourse(kOneByOne, c.failures, lessons);
      const Outcome batched = RunCourse(lessons ? kSevens : kThrees, c.failures, lessons);
      EXPECT_TRUE(SameTree(batched.tree, single.tree));
      EXPECT_EQ(batched.lines, single.lines);
      EXPECT_EQ(batched.error, single.error);
      EXPECT_EQ(!batched.error.empty(), c.ends) << batched.error;
      // On the lessons the listing's order decides where a run stops.
      if (!lessons) {
        EXPECT_EQ(batched.lines.size(), c.lines);
      }
    }
  }
}

}  // namespace
