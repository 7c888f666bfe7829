#include "platform/log_file.h"

#include "platform/file_table.h"

namespace platform {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Returns where the folders that may be created begin in `path`: after a
// drive's "X:" and its root, after a share's "\\server\share\", after a
// leading root; 0 for a relative path.
std::size_t FirstCreatable(const std::wstring& path) {
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    std::size_t at = 2;
    for (int part = 0; part < 2 && at < path.size(); ++part) {
      while (at < path.size() && !IsSeparator(path[at])) ++at;
      if (at < path.size()) ++at;
    }
    return at;
  }
  std::size_t at = path.size() >= 2 && path[1] == L':' ? 2 : 0;
  while (at < path.size() && IsSeparator(path[at])) ++at;
  return at;
}

}  // namespace

OsStatus LogFile::Create(const std::wstring& path) {
  for (std::size_t at = FirstCreatable(path); at < path.size(); ++at) {
    if (IsSeparator(path[at]) && at > 0 && !IsSeparator(path[at - 1])) {
      // One that exists fails, as it may.
      FileTable::Call(FileCall::MakeLogFolder).MakeFolderWide(path.substr(0, at));
    }
  }
  return FileTable::Call(FileCall::CreateLog).CreateSharedForReading(file_, path);
}

OsStatus LogFile::Write(const void* data, std::size_t size) {
  return FileTable::Call(FileCall::WriteLog).WriteLog(file_, data, size);
}

}  // namespace platform
