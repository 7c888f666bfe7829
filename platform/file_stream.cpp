// InputFile and OutputFile through the table of file operations: the
// retries and the read-only rule, once for both backends.
#include "platform/file_stream.h"

#include "platform/file_table.h"
#include "platform/files.h"
#include "platform/refusal.h"
#include "platform/retry.h"

namespace platform {

// Before hears of the name alone, as no handle exists yet. The lambda works on Perform's own copy
// of the event, so the handle set there is what After sees.
OsStatus InputFile::Open(const std::string& path) {
  return FileTable::Perform(FileEvent::OnName(FileOperation::Open, path), [&](FileEvent& event, const Backend& os) {
    const OsStatus status = os.OpenForReading(file_, path);
    event.handle = file_.get();
    return status;
  });
}

OsStatus InputFile::Read(void* buffer, std::size_t size, std::size_t& got) {
  // Zeroed first, because Perform may return the seam's refusal without running the read.
  got = 0;
  FileEvent event = FileEvent::OnHandle(FileOperation::Read, file_.get());
  event.size = size;
  std::size_t asked = size;
  if (FileSeam* seam = CurrentFileSeam()) {
    const std::lock_guard<std::recursive_mutex> turn(FileTable::SeamTurn());
    const std::size_t longest = seam->LongestRead(event);
    // Only the backend's request shrinks; event.size keeps the caller's figure. With size 65536, a
    // longest of 1000 asks for 1000 bytes, while 0 or 70000 leaves 65536. The caller sees a short
    // read and reads on.
    if (longest != 0 && longest < asked) asked = longest;
  }
  return FileTable::Perform(event, [&](FileEvent&, const Backend& os) { return os.Read(file_, buffer, asked, got); });
}

OsStatus OutputFile::CreateNew(const std::string& path) {
  // A name whose file was just deleted while another program holds it stays
  // taken on Windows until that program closes it (ERROR_ACCESS_DENIED).
  return RetryWhileHeld(path, {}, [&] {
    // Perform sits inside the retry, so the seam is told of each attempt as an operation of its
    // own.
    return FileTable::Perform(FileEvent::OnName(FileOperation::Create, path),
                              [&](FileEvent& event, const Backend& os) {
                                const OsStatus status = os.CreateExclusive(file_, path);
                                event.handle = file_.get();
                                return status;
                              });
  });
}

OsStatus OutputFile::CreateOrTruncate(const std::string& path) {
  return FileTable::Perform(FileEvent::OnName(FileOperation::CreateOrTruncate, path),
                            [&](FileEvent& event, const Backend& os) {
                              // Windows refuses CREATE_ALWAYS on a read-only file; Wine running as
                              // root and POSIX as root open it anyway.
                              const OsStatus refused = RefuseChange(NameChange::Overwrite, os.AttributesOrNone(path));
                              // Returns before the file is opened, so its contents stay as they
                              // were; After still gets the refusal as the result.
                              if (!refused.ok()) return refused;
                              const OsStatus status = os.CreateOrTruncate(file_, path);
                              event.handle = file_.get();
                              return status;
                            });
}

OsStatus OutputFile::Write(const void* data, std::size_t size) {
  FileEvent event = FileEvent::OnHandle(FileOperation::Write, file_.get());
  event.data = data;
  event.size = size;
  std::size_t longestCall = 0;
  if (FileSeam* seam = CurrentFileSeam()) {
    const std::lock_guard<std::recursive_mutex> turn(FileTable::SeamTurn());
    // The position is asked only for the seam's sake, through Call, so it makes no event itself.
    // Without a seam, offset is left alone and longestCall stays 0. Unlike Read, the full size
    // goes down with longestCall beside it, since all bytes must be written.
    event.offset = FileTable::Call(FileCall::Position).Position(file_);
    longestCall = seam->LongestWrite(event);
  }
  return FileTable::Perform(event,
                            [&](FileEvent&, const Backend& os) { return os.Write(file_, data, size, longestCall); });
}

OsStatus OutputFile::Flush() {
  return FileTable::Perform(FileEvent::OnHandle(FileOperation::Flush, file_.get()),
                            [&](FileEvent&, const Backend& os) { return os.Flush(file_); });
}

OsStatus OutputFile::Close() {
  // Closing a file that is not open succeeds, and the seam hears nothing of it.
  if (!file_.valid()) return OsStatus();
  // Release runs only inside the operation: if the seam refuses the close, file_ still owns the
  // handle.
  return FileTable::Perform(FileEvent::OnHandle(FileOperation::Close, file_.get()),
                            [&](FileEvent&, const Backend& os) { return os.Close(file_.Release()); });
}

}  // namespace platform
