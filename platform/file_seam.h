// A seam in the file services for tests: an observer that the table of
// file operations (platform/file_table.h, the only way down to a backend)
// tells of each file-system operation, in the order they are made, before
// it is made (and may fail it) and after (with its result); each attempt of an
// operation that is retried (platform/retry.h) is reported as one. The
// checks that an operation makes on its own names (the read-only test of a
// deletion) are part of it, not operations of their own. The tests record
// runs with it and fail the n-th operation of a kind (a rename, a create, a
// read, ...), cut a read or a write short, or make an operation meet a
// momentary hold. Install it around a run. Its calls come one at a time,
// though not always from one thread: a long file's conversion reads ahead
// on a second thread (engine/conversion_stream.h), whose operations take
// their turns with those of the run's thread, each kind in its own order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/os_status.h"

namespace platform {

// The file operations, one per row of platform/file_operations.def.
enum class FileOperation {
#define NBR_FILE_OPERATION(Name, text, shape, effect, errors) Name,
#include "platform/file_operations.def"
};

// Every file operation, in the rows' order.
inline constexpr FileOperation kFileOperations[] = {
#define NBR_FILE_OPERATION(Name, text, shape, effect, errors) FileOperation::Name,
#include "platform/file_operations.def"
};

// What an operation's FileEvent carries (its row's shape).
enum class OperationShape { OnName, Opening, OnHandle, Renaming, OnVolume };

constexpr OperationShape ShapeOf(FileOperation operation) {
  switch (operation) {
#define NBR_FILE_OPERATION(Name, text, shape, effect, errors) \
  case FileOperation::Name: return OperationShape::shape;
#include "platform/file_operations.def"
  }
  return OperationShape::OnName;
}

// The operation's name in its row ("open", "create-or-truncate").
constexpr const char* TextOf(FileOperation operation) {
  switch (operation) {
#define NBR_FILE_OPERATION(Name, text, shape, effect, errors) \
  case FileOperation::Name: return text;
#include "platform/file_operations.def"
  }
  return "";
}

struct FileEvent {
  // An operation on a name (a rename also names its target).
  static FileEvent OnName(FileOperation operation, std::string_view path, std::string_view target = {},
                          bool replaces = false) {
    FileEvent event;
    event.operation = operation;
    event.path = path;
    event.target = target;
    event.replaces = replaces;
    return event;
  }
  // An operation on an open file.
  static FileEvent OnHandle(FileOperation operation, std::intptr_t handle) {
    FileEvent event;
    event.operation = operation;
    event.handle = handle;
    return event;
  }

  FileOperation operation = FileOperation::Open;
  std::string_view path;    // the name operated on; empty for Read, Write, Flush, Close
  std::string_view target;  // Rename: the new name
  bool replaces = false;    // Rename: an existing file of the new name is replaced
  // The open file (Read, Write, Flush, Close; Open and Create once they succeeded).
  std::intptr_t handle = -1;
  std::uint64_t offset = 0;  // Write: where its bytes go
  const void* data = nullptr;
  std::size_t size = 0;
};

class FileSeam {
 public:
  // Returns a failure to make the operation fail with that code, unmade.
  virtual OsStatus Before(const FileEvent& event) = 0;
  // Called after each operation that was attempted, with its result.
  virtual void After(const FileEvent& event, OsStatus result) = 0;
  // Returns the most bytes that one system call of the Write `event` may
  // take, so that the system cuts the write short as a full disk or a
  // signal can (0: no limit).
  virtual std::size_t LongestWrite(const FileEvent& event) {
    static_cast<void>(event);
    return 0;
  }
  // Returns the most bytes that one system call of the Read `event` may
  // hand over, so that the system cuts the read short as a pipe, a network
  // file or a signal can (0: no limit). A read cut short is no end of file:
  // the callers read on.
  virtual std::size_t LongestRead(const FileEvent& event) {
    static_cast<void>(event);
    return 0;
  }

 protected:
  ~FileSeam() = default;
};

// Installs `seam` (nullptr: none) and returns the one it replaces.
FileSeam* SetFileSeam(FileSeam* seam);

// Returns the installed seam, or nullptr.
FileSeam* CurrentFileSeam();

}  // namespace platform
