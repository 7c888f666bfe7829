// The table of file operations (platform/file_operations.def): the only
// way from the file services down to a backend. An operation is made
// through Perform, which tells the file seam of it before and after, one
// operation at a time whatever the thread; the
// backend's calls (platform/backend.h) are handed to it there and nowhere
// else, so that no operation escapes the seam. The calls that no seam is
// told of are reached through Call, by their row.
// Private to platform/.
#pragma once

#include <mutex>

#include "platform/backend.h"
#include "platform/file_seam.h"

namespace platform {

// The calls of the backend that no seam is told of, one per NBR_FILE_CALL row.
enum class FileCall {
#define NBR_FILE_CALL(Name) Name,
#include "platform/file_operations.def"
};

class FileTable {
 public:
  // Makes `operation` (a callable taking FileEvent& and const Backend&,
  // returning OsStatus, which may fill in the event's handle) as the
  // operation `event` tells, under the installed seam.
  template <class Operation>
  static OsStatus Perform(FileEvent event, Operation operation) {
    FileSeam* seam = CurrentFileSeam();
    if (seam == nullptr) return operation(event, backend_);
    const std::lock_guard<std::recursive_mutex> turn(SeamTurn());
    const OsStatus refused = seam->Before(event);
    if (!refused.ok()) return refused;
    const OsStatus result = operation(event, backend_);
    seam->After(event, result);
    return result;
  }

  // Held while the seam is told of an operation (and asked of it): a read
  // on a second thread (engine/conversion_stream.h) waits for the
  // operation of this one, so that the seam sees one at a time.
  static std::recursive_mutex& SeamTurn() { return seamTurn_; }

  // The backend's calls for the row `call`, which no seam is told of.
  static const BackendCalls& Call(FileCall call) {
    static_cast<void>(call);
    return calls_;
  }

 private:
  friend class BackendCalls;  // the log's writes are the backend's Write
  static const Backend backend_;
  static const BackendCalls calls_;
  static std::recursive_mutex seamTurn_;
};

}  // namespace platform
