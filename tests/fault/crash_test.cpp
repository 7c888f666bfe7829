// A run killed at any moment loses nothing: every course file holds either
// its original or its converted bytes, and the next run puts the tree right.
// POSIX only: the run is a forked child, killed with SIGKILL.
#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/file_conversion.h"
#include "engine/folder_walk.h"
#include "platform/path.h"
#include "tests/fault/fault_support.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace nbrtest;
using Clock = std::chrono::steady_clock;

// Runs UpdateFolder over `root` in a child process and kills it after
// `delay` (never, when negative). Returns how long the child lived.
Clock::duration RunChild(const std::string& root, bool keepBackup, Clock::duration delay) {
  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    int code = 0;
    try {
      TestRun run(keepBackup);
      engine::UpdateFolder(root, 0, run.run);
    } catch (...) {
      code = 3;
    }
    _exit(code);
  }
  EXPECT_GT(child, 0);
  if (delay >= Clock::duration::zero()) {
    std::this_thread::sleep_for(delay);
    kill(child, SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
  return Clock::now() - start;
}

// The state that a kill may leave: each file whole under its own name, or
// (between the two renames) its original under the backup name and its
// converted bytes under the temporary. Nothing else is in the tree.
void ExpectWholeAfterKill(const Snapshot& tree, const std::vector<TreeFile>& files, const std::string& when) {
  std::set<std::string> known;
  for (const TreeFile& file : files) {
    const std::string backup = engine::BackupNameOf(file.name);
    const std::string temporary = engine::TemporaryNameOf(file.name);
    known.insert({file.name, backup, temporary});
    const auto own = tree.find(file.name);
    if (own != tree.end()) {
      EXPECT_TRUE(own->second == file.original || own->second == file.converted) << file.name << when;
    } else {
      EXPECT_TRUE(tree.count(backup) && tree.at(backup) == file.original) << file.name << when;
      EXPECT_TRUE(tree.count(temporary) && tree.at(temporary) == file.converted) << file.name << when;
    }
    if (tree.count(backup)) {
      EXPECT_TRUE(file.needsUpdate && tree.at(backup) == file.original) << backup << when;
    }
    if (!file.needsUpdate) {
      EXPECT_EQ(tree.count(temporary), 0u) << temporary << when;
    }
  }
  for (const auto& entry : tree) EXPECT_TRUE(known.count(entry.first)) << entry.first << when;
}

TEST(CrashTest, KilledRunLosesNothingAndTheNextRunsConverge) {
  // Calibrate: how long one whole run of the child takes here.
  Clock::duration whole;
  {
    TempFolder dir;
    WriteCourseTree(dir.path(), 1);
    whole = RunChild(dir.path(), false, Clock::duration(-1));
  }
  std::mt19937 random(20240601);
  constexpr int kKills = 20;
  int midRun = 0;  // kills that left a run half done: a temporary, or some files converted
  for (int trial = 0; trial < kKills; ++trial) {
    // A seeded spread over the whole run, a little past its end included.
    const auto moment = std::chrono::duration_cast<Clock::duration>(
        whole * (double(trial) + std::uniform_real_distribution<double>(0, 1)(random)) * 1.1 / kKills);
    const bool keepBackup = trial % 2 == 1;
    const std::string when = " (trial " + std::to_string(trial) + ", killed after " +
                             std::to_string(std::chrono::duration<double, std::milli>(moment).count()) + " ms)";
    TempFolder dir;
    const std::vector<TreeFile> files = WriteCourseTree(dir.path(), 100 + unsigned(trial));
    RunChild(dir.path(), keepBackup, moment);
    const Snapshot killed = TakeSnapshot(dir.path());
    ExpectWholeAfterKill(killed, files, when);
    std::size_t converted = 0, due = 0, temporaries = 0;
    for (const TreeFile& file : files) {
      due += file.needsUpdate ? 1 : 0;
      converted += file.needsUpdate && killed.count(file.name) && killed.at(file.name) == file.converted ? 1 : 0;
      temporaries += killed.count(engine::TemporaryNameOf(file.name));
    }
    midRun += temporaries > 0 || (converted > 0 && converted < due) ? 1 : 0;

    TestRun second(keepBackup);
    engine::UpdateFolder(dir.path(), 0, second.run);
    const Snapshot converged = TakeSnapshot(dir.path());
    for (const TreeFile& file : files) {
      ASSERT_TRUE(converged.count(file.name)) << file.name << when;
      EXPECT_TRUE(SameBytes(converged.at(file.name), file.converted)) << file.name << when;
      EXPECT_EQ(converged.count(engine::TemporaryNameOf(file.name)), 0u) << file.name << when;
    }
    for (const engine::LoggedFile& logged : second.sink.files) {
      EXPECT_EQ(logged.outcome, engine::Outcome::Converted) << logged.path << when;
    }

    TestRun third(keepBackup);
    engine::UpdateFolder(dir.path(), 0, third.run);
    EXPECT_TRUE(third.sink.files.empty()) << when;
    EXPECT_TRUE(SameTree(TakeSnapshot(dir.path()), converged)) << when;
    if (HasFailure()) return;
  }
  // The spread must have met the run while it was busy, or it shows nothing.
  EXPECT_GE(midRun, 3) << "whole run " << std::chrono::duration<double, std::milli>(whole).count() << " ms";
  std::printf("crash test: %d of %d kills fell midway through the run\n", midRun, kKills);
}

}  // namespace
