// A run killed at any moment loses nothing: every course file holds either
// its original or its converted bytes, and the next run puts the tree right.
// POSIX only: the run is a forked child, killed with SIGKILL just before the
// n-th file operation it makes (the moment is a count, not a time, so that
// the kills fall where they are meant to on a busy machine too).
#include <cstdio>
#include <random>
#include <set>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/file_conversion.h"
#include "engine/folder_walk.h"
#include "platform/file_seam.h"
#include "platform/path.h"
#include "tests/fault/fault_support.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace nbrtest;
// Counts the run's file operations; at the `stopAt`-th (from 1; 0: never)
// it says so on `signal` and waits there to be killed.
class StopBefore : public platform::FileSeam {
 public:
  StopBefore(std::size_t stopAt, int signal) : stopAt_(stopAt), signal_(signal) { platform::SetFileSeam(this); }
  ~StopBefore() { platform::SetFileSeam(nullptr); }
  StopBefore(const StopBefore&) = delete;
  StopBefore& operator=(const StopBefore&) = delete;
  platform::OsStatus Before(const platform::FileEvent&) override {
    if (++seen == stopAt_) {
      const char stopped = 's';
      if (write(signal_, &stopped, 1) == 1) {
        for (;;) pause();
      }
    }
    return {};
  }
  void After(const platform::FileEvent&, platform::OsStatus) override {}
  std::size_t seen = 0;

 private:
  std::size_t stopAt_;
  int signal_;
};

// Runs UpdateFolder over `root` in a child process and kills it just before
// its `stopAt`-th file operation (never, when 0, or when the run makes
// fewer). Returns true when the child was killed.
bool RunChild(const std::string& root, bool keepBackup, std::size_t stopAt) {
  int signal[2];
  EXPECT_EQ(pipe(signal), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(signal[0]);
    int code = 0;
    try {
      const StopBefore stop(stopAt, signal[1]);
      TestRun run(keepBackup);
      engine::UpdateFolder(root, 0, run.run);
    } catch (...) {
      code = 3;
    }
    _exit(code);
  }
  EXPECT_GT(child, 0);
  close(signal[1]);
  char stopped = 0;
  const bool killed = read(signal[0], &stopped, 1) == 1;  // else the child ended by itself
  close(signal[0]);
  if (killed) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(killed ? WIFSIGNALED(status) : (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
  return killed;
}

// The number of file operations of a whole run over `root`.
std::size_t OperationsOfRun(const std::string& root) {
  const StopBefore count(0, -1);
  TestRun run(false);
  engine::UpdateFolder(root, 0, run.run);
  return count.seen;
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
  // Calibrate: how many file operations one whole run makes.
  std::size_t whole = 0;
  {
    TempFolder dir;
    WriteCourseTree(dir.path(), 1);
    whole = OperationsOfRun(dir.path());
  }
  std::mt19937 random(20240601);
  constexpr int kKills = 20;
  int midRun = 0;  // kills that left a run half done: a temporary, or some files converted
  for (int trial = 0; trial < kKills; ++trial) {
    // A seeded spread over the whole run, a little past its end included.
    const auto moment = static_cast<std::size_t>(
        1 + double(whole) * (double(trial) + std::uniform_real_distribution<double>(0, 1)(random)) * 1.1 / kKills);
    const bool keepBackup = trial % 2 == 1;
    const std::string when = " (trial " + std::to_string(trial) + ", killed before operation " +
                             std::to_string(moment) + " of about " + std::to_string(whole) + ")";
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
  EXPECT_GE(midRun, 3) << "whole run: " << whole << " file operations";
  std::printf("crash test: %d of %d kills fell midway through the run\n", midRun, kKills);
}

}  // namespace
