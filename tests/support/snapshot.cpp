// The snapshots and the tree removal of file_bytes.h, without GoogleTest:
// the fault campaign's program takes them too.
#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/path.h"
#include "tests/support/file_bytes.h"

namespace nbrtest {
namespace {

// The bytes of `path`, or a text that says why they could not be read
// (no file's bytes begin with it), so that a comparison shows it.
std::string BytesOrReason(const std::string& path) {
  platform::InputFile in;
  const platform::OsStatus opened = in.Open(path);
  if (!opened.ok()) return "<cannot open: " + platform::SystemMessage(opened.code()) + ">";
  std::string bytes;
  char buffer[65536];
  for (;;) {
    std::size_t got = 0;
    const platform::OsStatus read = in.Read(buffer, sizeof buffer, got);
    if (!read.ok()) return "<cannot read: " + platform::SystemMessage(read.code()) + ">";
    if (got == 0) return bytes;
    bytes.append(buffer, got);
  }
}

void Collect(const std::string& root, const std::string& relative, Snapshot& snapshot) {
  const std::string folder = relative.empty() ? root : platform::JoinPath(root, relative);
  for (const platform::FolderEntry& entry : platform::ListFolder(folder, 0)) {
    const std::string name = relative.empty() ? entry.name : platform::JoinPath(relative, entry.name);
    if ((entry.attributes & platform::kAttrDirectory) && !(entry.attributes & platform::kAttrReparsePoint)) {
      Collect(root, name, snapshot);
    } else {
      snapshot[name] = BytesOrReason(platform::JoinPath(root, name));
    }
  }
}

}  // namespace

bool Exists(const std::string& path) { return platform::GetAttributes(path) != platform::kNoSuchFile; }

Snapshot TakeSnapshot(const std::string& root) {
  Snapshot snapshot;
  Collect(root, "", snapshot);
  return snapshot;
}

void RemoveTree(const std::string& path) {
  const platform::FileAttributes attributes = platform::GetAttributes(path);
  if (attributes == platform::kNoSuchFile) return;
  if ((attributes & platform::kAttrDirectory) && !(attributes & platform::kAttrReparsePoint)) {
    for (const platform::FolderEntry& entry : platform::ListFolder(path, 0)) {
      RemoveTree(platform::JoinPath(path, entry.name));
    }
    platform::SetAttributes(path, 0);
    platform::RemoveFolder(path);
    return;
  }
  if (attributes & platform::kAttrReadOnly) platform::SetAttributes(path, 0);
  if (!platform::RemoveFile(path).ok()) platform::RemoveFolder(path);
}

}  // namespace nbrtest
