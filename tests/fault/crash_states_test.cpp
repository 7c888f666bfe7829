// Power loss at every moment of an update run. A run over a small course
// (the six marker files, a few course files, one of them several chunks
// long, a subfolder), in batches of a few files (kSmallBatches), is
// recorded through the file seam; from the record
// every state that a power loss may leave is built under the persistence
// model of tests/fault/crash_states.h; each distinct state is laid onto the
// disk and the update run again, as the user would after restarting. Checked
// in each state:
//   whole files    every file holds its original or its converted bytes
//                  under its own name, or (a course file between its two
//                  renames) none, its original then under the backup name;
//   nothing lost   an original exists under its own or its backup name
//                  until its converted form is on the disk under its name;
//   ver.txt        "1.0.0" as before, or "1.0.2", never empty or torn;
//                  "1.0.2" only with every course file converted in place;
//   converges      the second run ends with the tree of an uninterrupted
//                  run, bar backups that the crash left behind (counted).
// NBR_CRASH_STATES=long cuts each write at more sector boundaries and runs
// more courses.
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "engine/file_conversion.h"
#include "engine/folder_walk.h"
#include "install/install_folder.h"
#include "platform/files.h"
#include "platform/path.h"
#include "tests/fault/crash_states.h"
#include "tests/fault/fault_support.h"
#include "tests/fault/file_recorder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/reference_conversion.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace nbrtest;

bool LongRun() {
  const char* mode = std::getenv("NBR_CRASH_STATES");
  return mode != nullptr && std::string(mode) == "long";
}

struct CourseFile {
  std::string original;
  std::string converted;
};

// The course: marker files, two files to convert in the install folder, a
// subfolder with a file of several chunks and a small one.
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

void LayOut(const std::string& root, const std::set<std::string>& folders, const Snapshot& files) {
  for (const std::string& folder : folders) platform::CreateFolder(platform::JoinPath(root, folder));
  for (const auto& [name, bytes] : files) WriteBytes(platform::JoinPath(root, name), bytes);
}

// Batches of three files or 1 MiB: the install folder's five files to
// convert go in two batches, the subfolder's in two (the big file fills one).
constexpr engine::BatchLimits kSmallBatches{3, std::uint64_t(1) << 20};

// The run of the window's update: the walk, then the version marker.
void UpdateRun(const std::string& root, bool keepBackup) {
  TestRun run(keepBackup);
  run.run.limits = kSmallBatches;
  engine::UpdateFolder(root, 0, run.run);
  install::WriteNewVersion(root);
}

struct Invariant {
  explicit Invariant(const char* title) : name(title) {}
  const char* name;
  std::size_t failed = 0;
  std::string first;  // the first state that broke it, and how
  void Check(bool held, const CrashState& state, const std::string& what) {
    if (held) return;
    if (failed++ == 0) first = state.description + ": " + what;
  }
};

class CrashStatesTest : public ::testing::TestWithParam<bool> {
#ifndef _WIN32
 protected:
  // States are laid out in memory (tmpfs) where there is one: the flushes of
  // thousands of second runs cost nothing there.
  void SetUp() override {
    const char* old = std::getenv("TMPDIR");
    savedTmp = old != nullptr ? old : "";
    hadTmp = old != nullptr;
    if (platform::GetAttributes("/dev/shm") != platform::kNoSuchFile) setenv("TMPDIR", "/dev/shm", 1);
  }
  void TearDown() override {
    if (hadTmp) {
      setenv("TMPDIR", savedTmp.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  std::string savedTmp;
  bool hadTmp = false;
#endif
};

TEST_P(CrashStatesTest, EveryStateAPowerLossLeavesConverges) {
  const bool keepBackup = GetParam();
  const int courses = LongRun() ? 4 : 1;
  const int tornPoints = LongRun() ? 64 : 8;
  std::size_t generated = 0, distinct = 0, cuts = 0, leftBackups = 0, volumeFlushes = 0, fileFlushes = 0;
  Invariant whole{"whole files"}, kept{"nothing lost"}, version{"ver.txt"}, converges{"converges"};

  for (int c = 0; c < courses; ++c) {
    const std::map<std::string, CourseFile> course = MakeCourse(300 + unsigned(c));
    const std::set<std::string> folders{"lesson"};
    Snapshot before;
    for (const auto& [name, file] : course) before[name] = file.original;

    TempFolder recorded;
    LayOut(recorded.path(), folders, before);
    std::vector<RecordedOperation> operations;
    {
      FileRecorder recorder;
      UpdateRun(recorded.path(), keepBackup);
      operations = recorder.operations();
    }
    for (const RecordedOperation& op : operations) {
      if (!op.ok) continue;
      volumeFlushes += op.operation == platform::FileOperation::FlushVolume ? 1 : 0;
      fileFlushes += op.operation == platform::FileOperation::Flush ? 1 : 0;
    }
    const Snapshot uninterrupted = TakeSnapshot(recorded.path());
    const CrashStateGenerator generator(recorded.path(), before, folders, operations, tornPoints);
    cuts += generator.cuts();

    DistinctStates seen(generator);
    for (std::size_t cut = 0; cut < generator.cuts(); ++cut) {
      generator.ForEachState(cut, [&](const CrashState& state) {
        ++generated;
        if (!seen.Insert(state)) return;
        ++distinct;

        for (const auto& [name, file] : course) {
          const std::string backup = engine::BackupNameOf(name);
          const auto own = state.files.find(name);
          const bool backupOriginal = state.files.count(backup) && state.files.at(backup) == file.original;
          if (own != state.files.end()) {
            whole.Check(own->second == file.original || own->second == file.converted, state,
                        name + " holds " + std::to_string(own->second.size()) + " other bytes");
          } else {
            whole.Check(file.converted != file.original && backupOriginal, state, name + " is missing");
          }
          const bool convertedHome = own != state.files.end() && own->second == file.converted;
          const bool originalKept = (own != state.files.end() && own->second == file.original) || backupOriginal;
          kept.Check(convertedHome || originalKept, state, name + ": neither its original nor its converted form");
        }
        const auto marker = state.files.find("ver.txt");
        version.Check(marker != state.files.end() && (marker->second == "1.0.0" || marker->second == "1.0.2"), state,
                      "ver.txt reads \"" + (marker != state.files.end() ? marker->second : "(missing)") + "\"");
        if (marker != state.files.end() && marker->second == "1.0.2") {
          for (const auto& [name, file] : course) {
            if (name == "ver.txt" || uninterrupted.at(name) == file.original) continue;  // not converted by the run
            const auto own = state.files.find(name);
            version.Check(own != state.files.end() && own->second == file.converted, state,
                          "ver.txt reads 1.0.2 before " + name + " is converted in place");
          }
        }

        TempFolder again;
        LayOut(again.path(), state.folders, state.files);
        std::string failure;
        try {
          UpdateRun(again.path(), keepBackup);
        } catch (const std::exception& error) {
          failure = std::string("the second run failed: ") + error.what();
        }
        Snapshot after = TakeSnapshot(again.path());
        for (const auto& [name, file] : course) {
          const std::string backup = engine::BackupNameOf(name);
          if (!uninterrupted.count(backup) && after.count(backup)) {
            ++leftBackups;
            if (after.at(backup) != file.original) failure += " " + backup + " left behind, not the original;";
            after.erase(backup);
          }
        }
        if (failure.empty() && after != uninterrupted) {
          for (const auto& [name, bytes] : after) {
            if (!uninterrupted.count(name)) failure += " " + name + " is extra;";
            else if (uninterrupted.at(name) != bytes) failure += " " + name + " differs;";
          }
          for (const auto& entry : uninterrupted) {
            if (!after.count(entry.first)) failure += " " + entry.first + " is missing;";
          }
        }
        converges.Check(failure.empty(), state, failure);
      });
    }
  }

  std::printf("crash states, backup %s: %zu cuts, %zu states, %zu distinct checked; %zu left a backup behind; "
              "%zu flushes of the volume, %zu of a file (ver.txt's among them)\n",
              keepBackup ? "on" : "off", cuts, generated, distinct, leftBackups, volumeFlushes, fileFlushes);
  for (const Invariant* invariant : {&whole, &kept, &version, &converges}) {
    std::printf("  %-13s %s\n", invariant->name,
                invariant->failed == 0 ? "held in every state"
                                       : (std::to_string(invariant->failed) + " states broke it; first: " +
                                          invariant->first).c_str());
    EXPECT_EQ(invariant->failed, 0u) << invariant->name << ": " << invariant->first;
  }
  EXPECT_GT(distinct, 30u);  // the record must have reached the run
}

INSTANTIATE_TEST_SUITE_P(Backup, CrashStatesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "On" : "Off"; });

}  // namespace
