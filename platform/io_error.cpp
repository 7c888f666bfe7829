/*
 * Turns a failed OsStatus into an exception whose what() text is complete in itself. ThrowIfFailed
 * is the usual way in; the constructor has Describe build the text and keeps the parts for the
 * accessors.
 */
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
  // Reached only by a value outside the enumerators.
  return "use";
}

std::string Describe(OsErrorCode code, IoOperation operation, const std::string& path,
                     const std::string& temporary, const std::string& message) {
  // For a Write on a.js with temporary a.tmp, message "disk full" and code 112: "cannot write a.js
  // (temporary a.tmp): disk full (112)".
  std::string text = std::string("cannot ") + OperationName(operation) + " " + path;
  if (!temporary.empty()) text += " (temporary " + temporary + ")";
  return text + ": " + message + " (" + std::to_string(code) + ")";
}

}  // namespace

// The base is initialised before the members, so Describe reads path and temporary before they are
// moved from.
IoError::IoError(OsErrorCode code, IoOperation operation, std::string path, std::string temporary)
    : std::runtime_error(Describe(code, operation, path, temporary, SystemMessage(code))),
      code_(code),
      operation_(operation),
      path_(std::move(path)),
      temporary_(std::move(temporary)),
      systemMessage_(SystemMessage(code)) {}

void ThrowIfFailed(OsStatus status, IoOperation operation,
                   const std::string& path, const std::string& temporary) {
  if (!status.ok()) throw IoError(status.code(), operation, path, temporary);
}

}  // namespace platform
