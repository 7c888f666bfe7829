// Helpers of the fault tests: generated course trees, comparisons of whole
// trees (snapshots from file_bytes.h), and a progress sink that keeps what it
// is told.
#pragma once

#include <cstdint>
#include <map>

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/file_conversion.h"
#include "engine/folder_walk.h"
#include "engine/progress_log.h"
#include "platform/retry.h"
#include "tests/support/file_bytes.h"
#include "tests/support/vector_sink.h"

namespace nbrtest {

// One generated file: its path relative to the tree's root ("a\b\x.js"),
// its bytes, and what a conversion makes of them.
struct TreeFile {
  std::string name;
  std::string original;
  std::string converted;  // equal to original when the file needs no update
  bool course;            // a .js or .htm file
  bool needsUpdate;
};

// Writes a course-like tree under `root` (which must exist): folders
// "a", "a\b" and "c", course files that need the update and others that do
// not (a few of them over 1 MiB, so that a conversion takes a while), and
// files that are no course files. The same seed gives the same tree.
std::vector<TreeFile> WriteCourseTree(const std::string& root, unsigned seed);

// Compares bytes as EXPECT_EQ would, but on failure tells only the sizes and
// the first differing offset with a few bytes around it: the diff that
// EXPECT_EQ prints of MiB-sized texts can exhaust the test's memory.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected);

// Compares two trees by name and bytes, reporting as SameBytes does.
::testing::AssertionResult SameTree(const Snapshot& actual, const Snapshot& expected);

// Returns JavaScript-like text of about `bytes` bytes: lines ending in LF
// or CR LF, with `hits` lines holding rows of the replacement table (the
// first of them a detection pattern), Shift_JIS text among them.
std::string CourseText(std::size_t bytes, int hits, unsigned seed);

// The backend's codes for the failures that the seam tests make: one that
// no retry waits out (EIO; ERROR_WRITE_FAULT), a refusal (EACCES;
// ERROR_WRITE_PROTECT, since Windows' ERROR_ACCESS_DENIED on a plain file may
// be a momentary hold), and another program's momentary hold (EBUSY;
// ERROR_SHARING_VIOLATION).
extern const platform::OsErrorCode kFailureCode;
extern const platform::OsErrorCode kRefusedCode;
extern const platform::OsErrorCode kHeldCode;

// Sets or clears the immutable flag of `path` (chattr +i), which refuses
// every write even to root; false where the system or the file system has
// no such flag (always on Windows).
bool SetImmutable(const std::string& path, bool on);

// For its lifetime: the budget for waiting out a held file
// (platform::SetHoldBudget), and itself as the heartbeat of those waits,
// counting its beats.
class HoldBudget : public platform::Heartbeat {
 public:
  explicit HoldBudget(unsigned milliseconds);
  ~HoldBudget() override;
  HoldBudget(const HoldBudget&) = delete;
  HoldBudget& operator=(const HoldBudget&) = delete;
  void Beat() noexcept override { ++beats; }
  int beats = 0;

 private:
  unsigned previousBudget_;
  platform::Heartbeat* previousHeartbeat_;
};

// The outcome of each file that `sink` was told of, by its path relative
// to `folder`.
std::map<std::string, engine::Outcome> Outcomes(const VectorSink& sink, const std::string& folder);

// A run's parameters with its own count and sink.
struct TestRun {
  explicit TestRun(bool keepBackup);
  std::int32_t count = 0;
  VectorSink sink;
  engine::UpdateRun run;
};

}  // namespace nbrtest
