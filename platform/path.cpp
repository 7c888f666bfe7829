#include "platform/path.h"

namespace platform {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == ':'; }

}  // namespace

std::string JoinPath(const std::string& folder, const std::string& name) {
  std::string path;
  path.reserve(folder.size() + 1 + name.size());
  return path.append(folder).append(1, '\\').append(name);
}

std::string InstallFolderOf(const std::string& path, const CodePage& codePage) {
  std::size_t lastSeparator = std::string::npos;
  bool separatorBefore = false;  // the character before lastSeparator is one too
  bool previousIsSeparator = false;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (codePage.IsLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      ++i;  // a double-byte character: its second byte is never a separator
      previousIsSeparator = false;
      continue;
    }
    const bool separator = IsSeparator(path[i]);
    if (separator) {
      lastSeparator = i;
      separatorBefore = previousIsSeparator;
    }
    previousIsSeparator = separator;
  }
  if (lastSeparator == std::string::npos) return std::string();
  std::size_t length = lastSeparator + 1;
  if (path[lastSeparator] == '\\' && !separatorBefore) --length;
  return path.substr(0, length);
}

}  // namespace platform
