// Power loss at every moment of an update run. A run over a small course
// (the six marker files, a few course files, one of them several chunks
// long, lesson folders), in batches that span folders (kCrashBatches), is
// recorded through the file seam; from the record
// every state that a power loss may leave is built under the persistence
// model of tests/fault/crash_states.h, and each distinct state is checked
// as tests/fault/crash_check.h says, laid onto the disk and the update run
// again, as the user would after restarting.
// Where NBR_CRASH_RECORDS names a folder (the Windows tree's ctest under
// Wine), the records are written there, to be laid out and run again
// natively (crash_replay); here only what needs no disk is checked.
// NBR_CRASH_STATES=long cuts each write at more sector boundaries and runs
// more courses.
#include <cstdlib>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/course_model.h"
#include "tests/fault/crash_check.h"
#include "tests/fault/fault_support.h"
#include "tests/support/reference_conversion.h"

namespace {

using namespace nbrtest;

bool LongRun() {
  const char* mode = std::getenv("NBR_CRASH_STATES");
  return mode != nullptr && std::string(mode) == "long";
}

// The course: marker files (two of them to convert), a file of several
// chunks beside them, then lessons as a course lays them out, one file to
// convert in each. With kCrashBatches, whatever the listing's order, a
// batch holds the files of two lessons, the first of them left by the walk
// before the batch's renames (a power loss may fall after the renames of
// some of its folders), and the file of several chunks fills a batch; no
// batch holds more than four files, so that the states stay countable.
std::map<std::string, CourseFile> MakeCourse(unsigned seed) {
  const platform::CodePage codePage = platform::CodePage::ShiftJis();
  std::map<std::string, CourseFile> course;
  auto add = [&](const std::string& name, const std::string& text) {
    course[name] = {text, ReferenceConvert(text, codePage)};
  };
  course["ver.txt"] = {"1.0.0", "1.0.2"};
  add("cookie.js", CourseText(3000, 2, seed));
  add("default.htm", CourseText(1500, 1, seed + 1));
  add("finished.htm", CourseText(800, 0, seed + 2));
  add("setting.htm", CourseText(600, 0, seed + 3));
  add("nbr.css", "body { margin: 0; }\n");
  add("big.js", CourseText((std::size_t(5) << 19) + seed % 4096, 40, seed + 4));  // 2.5 MiB
  add("lesson1\\a.js", CourseText(900, 1, seed + 6));
  add("lesson2\\b.htm", CourseText(400, 1, seed + 7));
  add("lesson2\\notes.htm", CourseText(700, 0, seed + 5));
  add("lesson3\\c.js", CourseText(1200, 1, seed + 8));
  return course;
}

const std::set<std::string> kFolders = {"lesson1", "lesson2", "lesson3"};

// True when the temporaries that take their names between two flushes of
// the record (one batch's renames) are in two folders of which neither
// holds the other: the batch kept a folder that the walk had left.
bool ABatchSpansSiblings(const CrashRecord& record) {
  const auto holds = [](const std::string& outer, const std::string& inner) {
    return inner.compare(0, outer.size(), outer) == 0 && (inner.size() == outer.size() || inner[outer.size()] == '\\');
  };
  std::set<std::string> folders;
  for (const RecordedOperation& op : record.operations) {
    if (op.operation == platform::FileOperation::Flush || op.operation == platform::FileOperation::FlushVolume) {
      folders.clear();
    } else if (op.operation == platform::FileOperation::Rename && op.ok &&
               op.path.find(nbrtest::kModelTemporarySuffix) != std::string::npos) {
      const std::string folder = op.path.substr(0, op.path.rfind('\\'));
      for (const std::string& other : folders) {
        if (!holds(other, folder) && !holds(folder, other)) return true;
      }
      folders.insert(folder);
    }
  }
  return false;
}

class CrashStatesTest : public ::testing::TestWithParam<bool> {
  StatesInMemory inMemory_;
};

// The folder that records are written to instead of being checked whole
// here, or empty.
std::string RecordsFolder() {
  const char* folder = std::getenv("NBR_CRASH_RECORDS");
  return folder != nullptr ? folder : "";
}

TEST_P(CrashStatesTest, EveryStateAPowerLossLeavesConverges) {
  const bool keepBackup = GetParam();
  const int courses = LongRun() ? 4 : 1;
  const std::string records = RecordsFolder();
  CrashCheck check(LongRun() ? 64 : 8, records.empty());
  const std::string title = std::string("backup ") + (keepBackup ? "on" : "off");
  for (int c = 0; c < courses; ++c) {
    const CrashRecord record =
        RecordUpdateRun(title + ", course " + std::to_string(c + 1), MakeCourse(300 + unsigned(c)), kFolders,
                        keepBackup);
    if (!records.empty()) {
      WriteCrashRecord(record, records + "/" + (keepBackup ? "on" : "off") + "-" + std::to_string(c + 1) +
                                   ".record");
    }
    EXPECT_TRUE(ABatchSpansSiblings(record)) << record.title;
    check.Add(record);
  }
  check.Expect(title);
}

INSTANTIATE_TEST_SUITE_P(Backup, CrashStatesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "On" : "Off"; });

}  // namespace
