// A file seam for tests: records every file-system operation of a run, in
// order, with its arguments and data, and can fail one chosen operation
// (the n-th of a kind) with a given error code, unmade.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/file_seam.h"
#include "tests/fault/campaign/fault_plan.h"  // KindName

namespace nbrtest {

struct RecordedOperation {
  platform::FileOperation operation;
  std::string path;    // as the program passed it
  std::string target;  // Rename
  bool replaces = false;
  std::intptr_t handle = -1;
  std::uint64_t offset = 0;
  std::string data;    // Write
  bool ok = false;     // the operation succeeded
  bool injected = false;  // the failure was made by the recorder
};

// Returns e.g. "rename C:\a.js -> C:\a_v1_0_0.js" or "write #5 @0 +12".
std::string Describe(const RecordedOperation& operation);

class FileRecorder;

// Returns the folders whose pin the recorded run attempted.
std::set<std::string> PinnedFolders(const FileRecorder& recorder);

class FileRecorder : public platform::FileSeam {
 public:
  // Installs the recorder for its lifetime.
  FileRecorder();
  ~FileRecorder();
  FileRecorder(const FileRecorder&) = delete;
  FileRecorder& operator=(const FileRecorder&) = delete;

  // Makes the `nth` (from 1) operation of `kind` fail with `code`, and the
  // attempts that repeat it on the same names right after (its retries) too,
  // `times` in all. Each call adds a failure; each counts the operations of
  // its kind on its own.
  void FailNth(platform::FileOperation kind, int nth, platform::OsErrorCode code, int times = 1);

  // Stops recording and failing (the seam stays installed but passive).
  void Stop() { stopped_ = true; }

  const std::vector<RecordedOperation>& operations() const { return operations_; }
  // Index of the first recorded operation of `kind` on `path` (a name, or the
  // name a handle was opened or created by, for an operation on an open file), or -1.
  int IndexOf(platform::FileOperation kind, const std::string& path) const;
  // The name that an open handle was created or opened by at operation `index`.
  std::string NameOfHandle(std::size_t index) const;

  platform::OsStatus Before(const platform::FileEvent& event) override;
  void After(const platform::FileEvent& event, platform::OsStatus result) override;

 private:
  struct Failure {
    platform::FileOperation kind;
    int nth;
    platform::OsErrorCode code;
    int left;  // failures still to make
    int seen = 0;
    std::string path, target;  // of the nth operation, once met
  };
  std::vector<RecordedOperation> operations_;
  platform::FileSeam* previous_;
  std::vector<Failure> failures_;
  bool stopped_ = false;
};

}  // namespace nbrtest
