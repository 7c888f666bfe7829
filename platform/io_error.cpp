#include "platform/io_error.h"

namespace platform {
namespace {

const char* OperationName(IoOperation operation) {
  switch (operation) {
    case IoOperation::Open: return "open";
    case IoOperation::Create: return "create";
    case IoOperation::Read: return "read";
    case IoOperation::Write: return "write";
    case IoOperation::Flush: return "flush";
    case IoOperation::Rename: return "rename";
  }
  return "use";
}

std::string Describe(OsErrorCode code, IoOperation operation,
                     const std::string& path, const std::string& message) {
  return std::string("cannot ") + OperationName(operation) + " " + path + ": " +
         message + " (" + std::to_string(code) + ")";
}

}  // namespace

IoError::IoError(OsErrorCode code, IoOperation operation, std::string path)
    : std::runtime_error(Describe(code, operation, path, SystemMessage(code))),
      code_(code),
      operation_(operation),
      path_(std::move(path)),
      systemMessage_(SystemMessage(code)) {}

void ThrowIfFailed(OsStatus status, IoOperation operation,
                   const std::string& path) {
  if (!status.ok()) throw IoError(status.code(), operation, path);
}

}  // namespace platform
