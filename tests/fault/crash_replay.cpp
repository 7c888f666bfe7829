// The power-loss check of update runs recorded elsewhere: every record in
// the folder NBR_CRASH_RECORDS (written by the crash-state test of the
// Windows tree under Wine, through the Windows backend) is checked here as
// tests/fault/crash_check.h says, each state laid out and the update run
// again natively.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fault/crash_check.h"

namespace {

using namespace nbrtest;

// The records' files in `folder`, by name.
std::vector<std::string> RecordsIn(const std::string& folder) {
  std::vector<std::string> files;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.size() > 7 && name.compare(name.size() - 7, 7, ".record") == 0) files.push_back(folder + "/" + name);
    }
    closedir(dir);
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(RecordedCrashStates, EveryStateOfTheRecordedRunsConverges) {
  const char* folder = std::getenv("NBR_CRASH_RECORDS");
  ASSERT_NE(folder, nullptr) << "NBR_CRASH_RECORDS names no folder of records";
  const std::vector<std::string> files = RecordsIn(folder);
  ASSERT_FALSE(files.empty()) << "no records in " << folder;
  const StatesInMemory inMemory;
  const char* mode = std::getenv("NBR_CRASH_STATES");
  CrashCheck check(mode != nullptr && std::string(mode) == "long" ? 64 : 8, true);
  for (const std::string& file : files) {
    const CrashRecord record = ReadCrashRecord(file);
    ASSERT_FALSE(HasFailure());
    std::printf("%s: %s, %zu operations\n", file.c_str(), record.title.c_str(), record.operations.size());
    check.Add(record);
  }
  check.Expect("recorded runs");
}

}  // namespace
