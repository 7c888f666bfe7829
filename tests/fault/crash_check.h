// The power-loss check of an update run, in two steps that may run in two
// processes: a run recorded through the file seam (CrashRecord), and the
// check of every state that a power loss after any of its operations may
// leave (CrashCheck). A record made under Wine through the Windows backend
// is saved there and checked natively, where laying out thousands of
// states and running the update again on each takes seconds, not minutes.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/conversion_batch.h"
#include "tests/fault/crash_states.h"
#include "tests/fault/file_recorder.h"
#include "tests/support/file_bytes.h"

namespace nbrtest {

struct CourseFile {
  std::string original;
  std::string converted;
};

// One recorded update run over a course.
struct CrashRecord {
  std::string title;  // e.g. "Windows backend, backup on, course 1"
  bool keepBackup = false;
  std::string root;   // the course folder as the run named it
  std::map<std::string, CourseFile> course;  // by name relative to root
  std::set<std::string> folders;
  std::vector<RecordedOperation> operations;
  Snapshot uninterrupted;  // the tree after the run
};

// The batches of the recorded runs and of the second runs: five files and
// pinned folders, or 1 MiB, so that the course's files to convert go in
// several batches of more than one file, some of them spanning folders.
inline constexpr engine::BatchLimits kCrashBatches{5, std::uint64_t(1) << 20};

// Creates `folders` below `root`, then writes `files` there (names relative
// to `root`).
void LayOutTree(const std::string& root, const std::set<std::string>& folders, const Snapshot& files);

// Lays `course` and `folders` out in a fresh folder and records the
// window's update run over it (the walk in batches of kCrashBatches, then
// the version marker).
CrashRecord RecordUpdateRun(const std::string& title, const std::map<std::string, CourseFile>& course,
                            const std::set<std::string>& folders, bool keepBackup);

// Writes `record` to the file `path`, or reads it back; a file that is not
// a whole record fails the test (ReadCrashRecord then returns what it read).
void WriteCrashRecord(const CrashRecord& record, const std::string& path);
CrashRecord ReadCrashRecord(const std::string& path);

// For its lifetime, test folders are made in memory (tmpfs) where the
// system has one: the flushes of thousands of second runs cost nothing
// there. Does nothing on Windows.
class StatesInMemory {
 public:
  StatesInMemory();
  ~StatesInMemory();
  StatesInMemory(const StatesInMemory&) = delete;
  StatesInMemory& operator=(const StatesInMemory&) = delete;

 private:
  std::string savedTmp_;
  bool hadTmp_ = false;
};

// The checks of every distinct state that the records added leave:
//   whole files    every file holds its original or its converted bytes
//                  under its own name, or (a course file between its two
//                  renames) none, its original then under the backup name;
//   nothing lost   an original exists under its own or its backup name
//                  until its converted form is on the disk under its name;
//   ver.txt        "1.0.0" as before, or "1.0.2", never empty or torn;
//                  "1.0.2" only with every file that the run converts
//                  converted in place;
//   converges      (with second runs) the state laid out on the disk and
//                  the update run again ends with the tree of the
//                  uninterrupted run, bar backups that the crash left
//                  behind (counted).
class CrashCheck {
 public:
  // Torn writes are cut at up to `tornPoints` sector boundaries of each
  // write; `secondRuns` lays each state out and runs the update again.
  CrashCheck(int tornPoints, bool secondRuns) : tornPoints_(tornPoints), secondRuns_(secondRuns) {}

  void Add(const CrashRecord& record);

  // Prints the figures and each invariant's verdict; fails the test where
  // an invariant broke, or where too few states were met to show anything.
  void Expect(const std::string& title) const;

 private:
  struct Invariant {
    explicit Invariant(const char* title) : name(title) {}
    const char* name;
    std::size_t failed = 0;
    std::string first;  // the first state that broke it, and how
    void Check(bool held, const CrashState& state, const std::string& what);
  };
  void CheckState(const CrashRecord& record, const CrashState& state);
  std::string SecondRun(const CrashRecord& record, const CrashState& state);

  int tornPoints_;
  bool secondRuns_;
  std::size_t records_ = 0, generated_ = 0, distinct_ = 0, cuts_ = 0, leftBackups_ = 0;
  std::size_t volumeFlushes_ = 0, fileFlushes_ = 0;  // in the records
  Invariant whole_{"whole files"}, kept_{"nothing lost"}, version_{"ver.txt"}, converges_{"converges"};
};

}  // namespace nbrtest
