#include "platform/path.h"

namespace platform {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == ':'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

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

bool IsSingleName(const std::string& name, const CodePage& codePage) {
  if (name.empty() || name == "." || name == "..") return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (codePage.IsLeadByte(static_cast<unsigned char>(name[i]))) {
      ++i;  // its second byte may be 0x5C, and is no separator
    } else if (IsSeparator(name[i]) || name[i] == '/') {
      return false;
    }
  }
  return true;
}

bool IsDeviceName(const std::string& name) {
  std::size_t end = name.find_first_of(".:");
  if (end == std::string::npos) end = name.size();
  while (end > 0 && name[end - 1] == ' ') --end;
  std::string stem;
  for (std::size_t i = 0; i < end; ++i) stem += Upper(name[i]);
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
  return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
         stem[3] >= '1' && stem[3] <= '9';
}

std::string ListedFolderOf(const std::string& folder) {
  return folder.empty() || folder.back() == ':' ? folder + "\\" : folder;
}

}  // namespace platform
