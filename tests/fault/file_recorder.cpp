/*
 * Keeps a log of the operations that the file seam reports and makes chosen ones fail. FailNth
 * queues a failure; Before counts operations against the queue and logs those it refuses, while
 * After logs the ones whose result it is given. IndexOf, NameOfHandle and PinnedFolders then
 * search that log, and the handle lookup relies on its order.
 */
#include "tests/fault/file_recorder.h"

namespace nbrtest {

using platform::FileOperation;

std::string Describe(const RecordedOperation& op) {
  std::string text = KindName(op.operation);
  switch (platform::ShapeOf(op.operation)) {
    case platform::OperationShape::OnHandle:
      text += " #" + std::to_string(op.handle);
      if (op.operation == FileOperation::Write) {
        text += " @" + std::to_string(op.offset) + " +" + std::to_string(op.data.size());
      }
      break;
    case platform::OperationShape::Renaming:
      // "=>" marks a rename with `replaces` set, "->" one without.
      text += " " + op.path + (op.replaces ? " => " : " -> ") + op.target;
      break;
    default:
      text += " " + op.path;
      if (op.handle >= 0) text += " #" + std::to_string(op.handle);
  }
  if (!op.ok) text += op.injected ? " (failed by the test)" : " (failed)";
  return text;
}

FileRecorder::FileRecorder() : previous_(platform::SetFileSeam(this)) {}

FileRecorder::~FileRecorder() { platform::SetFileSeam(previous_); }

void FileRecorder::FailNth(FileOperation kind, int nth, platform::OsErrorCode code, int times) {
  failures_.push_back({kind, nth, code, times, 0, {}, {}});
}

int FileRecorder::IndexOf(FileOperation kind, const std::string& path) const {
  for (std::size_t i = 0; i < operations_.size(); ++i) {
    const RecordedOperation& op = operations_[i];
    if (op.operation != kind) continue;
    const bool byHandle = platform::ShapeOf(kind) == platform::OperationShape::OnHandle;
    if ((byHandle ? NameOfHandle(i) : op.path) == path) return static_cast<int>(i);
  }
  return -1;
}

std::string FileRecorder::NameOfHandle(std::size_t index) const {
  const std::intptr_t handle = operations_[index].handle;
  // Searches backwards because a handle number can be reused after a close: the nearest successful
  // opening is the one that counts. The loop visits index down to 0 without wrapping, and an empty
  // name means that no such opening was logged.
  for (std::size_t i = index + 1; i-- > 0;) {
    const RecordedOperation& op = operations_[i];
    const bool opens = platform::ShapeOf(op.operation) == platform::OperationShape::Opening;
    if (opens && op.ok && op.handle == handle) return op.path;
  }
  return {};
}

platform::OsStatus FileRecorder::Before(const platform::FileEvent& event) {
  if (stopped_) return {};
  platform::OsStatus injected;
  for (Failure& failure : failures_) {  // each counts every operation of its kind
    if (event.operation != failure.kind || failure.left == 0) continue;
    // With nth 2 and times 3, the second operation fails, and so do the third and fourth if they
    // name the same path and target; a third on another name ends the failure.
    const bool nth = ++failure.seen == failure.nth;
    const bool repeated = failure.seen > failure.nth && event.path == failure.path && event.target == failure.target;
    if (!nth && !repeated) {
      if (failure.seen > failure.nth) failure.left = 0;  // its retries are over
      continue;
    }
    failure.path = event.path;
    failure.target = event.target;
    --failure.left;
    // When several failures match, the first one added gives the code, though each uses up one of
    // its times.
    if (injected.ok()) injected = platform::OsStatus::Error(failure.code);
  }
  // Left to After, which logs it with its real result.
  if (injected.ok()) return injected;
  RecordedOperation op{event.operation, std::string(event.path), std::string(event.target), event.replaces,
                       event.handle, event.offset, {}, false, true};
  operations_.push_back(std::move(op));
  return injected;
}

void FileRecorder::After(const platform::FileEvent& event, platform::OsStatus result) {
  if (stopped_) return;
  RecordedOperation op{event.operation, std::string(event.path), std::string(event.target), event.replaces,
                       event.handle, event.offset, {}, result.ok(), false};
  // Other kinds, and writes failed by Before, are logged without data.
  if (event.operation == FileOperation::Write && event.data != nullptr) {
    op.data.assign(static_cast<const char*>(event.data), event.size);
  }
  operations_.push_back(std::move(op));
}

std::set<std::string> PinnedFolders(const FileRecorder& recorder) {
  std::set<std::string> pinned;
  for (const RecordedOperation& op : recorder.operations()) {
    if (op.operation == FileOperation::Pin) pinned.insert(op.path);
  }
  return pinned;
}

}  // namespace nbrtest
