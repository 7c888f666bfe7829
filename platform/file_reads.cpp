/*
 * Turns failed opens and reads into exceptions, except for one refusal reported as false.
 */
#include "platform/file_reads.h"

namespace platform {

bool OpenPlainFile(InputFile& in, const std::string& path) {
  const OsStatus opened = in.Open(path);
  // Must come before ThrowIfFailed, which would throw for this refusal too.
  if (opened.condition() == FileError::NotPlainFile) return false;
  ThrowIfFailed(opened, IoOperation::Open, path);
  return true;
}

std::size_t ReadSome(InputFile& in, const std::string& path, void* buffer, std::size_t size) {
  std::size_t got = 0;
  ThrowIfFailed(in.Read(buffer, size, got), IoOperation::Read, path);
  return got;
}

}  // namespace platform
