// Power loss at every moment of an update run. A run over a small course
// (the six marker files, a few course files, one of them several chunks
// long, a subfolder), in batches of a few files (kCrashBatches), is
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
#include <string>

#include <gtest/gtest.h>

#include "tests/fault/crash_check.h"
#include "tests/fault/fault_support.h"
#include "tests/support/reference_conversion.h"

namespace {

using namespace nbrtest;

bool LongRun() {
  const char* mode = std::getenv("NBR_CRASH_STATES");
  return mode != nullptr && std::string(mode) == "long";
}

// The course: marker files, five files to convert in the install folder
// (two batches), a subfolder with a file of several chunks and a small one.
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
  add("a.js", CourseText(900, 1, seed + 6));
  add("b.htm", CourseText(400, 1, seed + 7));
  add("c.js", CourseText(1200, 1, seed + 8));
  add("nbr.css", "body { margin: 0; }\n");
  add("lesson\\big.js", CourseText((std::size_t(5) << 19) + seed % 4096, 40, seed + 4));  // 2.5 MiB
  add("lesson\\page.htm", CourseText(700, 1, seed + 5));
  return course;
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
        RecordUpdateRun(title + ", course " + std::to_string(c + 1), MakeCourse(300 + unsigned(c)), {"lesson"},
                        keepBackup);
    if (!records.empty()) {
      WriteCrashRecord(record, records + "/" + (keepBackup ? "on" : "off") + "-" + std::to_string(c + 1) +
                                   ".record");
    }
    check.Add(record);
  }
  check.Expect(title);
}

INSTANTIATE_TEST_SUITE_P(Backup, CrashStatesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "On" : "Off"; });

}  // namespace
