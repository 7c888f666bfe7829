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

bool IsReachableName(const std::string& name, const CodePage& codePage) {
  if (!IsSingleName(name, codePage) || IsDeviceName(name)) return false;
  if (name.back() == '.' || name.back() == ' ') return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (codePage.IsLeadByte(c)) {
      ++i;  // its second byte may be 0x7C ("|"), and is no character of its own
    } else if (c < 0x20 || c == '"' || c == '*' || c == '<' || c == '>' || c == '?' || c == '|') {
      return false;
    }
  }
  return true;
}

namespace {

// Folds the double-byte character `lead` `trail` of code page 932 into its
// capital's form, where it has one.
void FoldShiftJis(unsigned char& lead, unsigned char& trail) {
  if (lead == 0x82 && trail >= 0x81 && trail <= 0x9A) {
    trail = static_cast<unsigned char>(trail - 0x21);  // full-width a-z to A-Z (82 60-79)
  } else if (lead == 0x83 && trail >= 0xBF && trail <= 0xD6) {
    trail = static_cast<unsigned char>(trail - 0x20);  // Greek (83 9F-B6)
  } else if (lead == 0x84 && trail >= 0x70 && trail <= 0x7E) {
    trail = static_cast<unsigned char>(trail - 0x30);  // Cyrillic a to n (84 40-4E)
  } else if (lead == 0x84 && trail >= 0x80 && trail <= 0x91) {
    trail = static_cast<unsigned char>(trail - 0x31);  // Cyrillic o to ya (84 4F-60), 84 7F unused
  } else if (lead == 0xEE && trail >= 0xEF && trail <= 0xF8) {
    lead = 0x87, trail = static_cast<unsigned char>(trail - 0xEF + 0x54);  // small Roman numerals
  } else if (lead == 0xFA && trail >= 0x40 && trail <= 0x53) {
    // The small Roman numerals (FA 40-49), and the capitals' second
    // spelling (FA 4A-53).
    lead = 0x87, trail = static_cast<unsigned char>((trail - 0x40) % 10 + 0x54);
  }
}

}  // namespace

std::string FoldedName(const std::string& name, const CodePage& codePage) {
  const bool shiftJis = codePage == CodePage::ShiftJis();
  std::string folded = name;
  for (std::size_t i = 0; i < folded.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(folded[i]);
    if (codePage.IsLeadByte(c) && i + 1 < folded.size()) {
      unsigned char trail = static_cast<unsigned char>(folded[i + 1]);
      if (shiftJis) FoldShiftJis(c, trail);
      folded[i] = static_cast<char>(c);
      folded[++i] = static_cast<char>(trail);
    } else if (c >= 'a' && c <= 'z') {
      folded[i] = static_cast<char>(c - 'a' + 'A');
    }
  }
  return folded;
}

std::string ListedFolderOf(const std::string& folder) {
  return folder.empty() || folder.back() == ':' ? folder + "\\" : folder;
}

}  // namespace platform
