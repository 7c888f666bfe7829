/*
 * Works out independently which files of a course need the update and how backups are named. The
 * walk lists a folder, passes over backups by their name, reads each script or page whole and asks
 * the reference conversion about its bytes, then goes down into the subfolders. Callers may
 * compare the result in order, as files come before subfolders.
 */
#include "tests/support/course_model.h"

#include <cctype>
#include <string_view>

#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/path.h"
#include "tests/support/reference_conversion.h"

namespace nbrtest {
namespace {

constexpr std::string_view kBackupSuffix = "_v1_0_0";

// Where `name`'s extension starts (its last dot after the last "\"), or
// its end.
std::size_t ExtensionAt(const std::string& name) {
  // A dot in a folder's name is no extension: "a.b\x" gives the name's full length.
  const std::size_t dot = name.rfind('.');
  const std::size_t slash = name.rfind('\\');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name.size();
  return dot;
}

// `end` must be in lower case, as only the text's side is folded. The cast keeps bytes above 127
// from reaching tolower as negative values.
bool EndsWithNoCase(const std::string& text, std::string_view end) {
  if (text.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[text.size() - end.size() + i]);
    if (std::tolower(c) != end[i]) return false;
  }
  return true;
}

// A file that cannot be opened gives an empty string, and a failed read gives the bytes got so
// far; neither is reported.
std::string ReadAll(const std::string& path) {
  platform::InputFile in;
  std::string bytes;
  if (!in.Open(path).ok()) return bytes;
  char chunk[1 << 16];
  for (;;) {
    std::size_t got = 0;
    if (!in.Read(chunk, sizeof chunk, got).ok() || got == 0) break;
    bytes.append(chunk, got);
  }
  return bytes;
}

void AddDue(const std::string& folder, int depth, std::vector<ModelFile>& due) {
  const std::vector<platform::FolderEntry> entries =
      platform::ListFolder(folder, platform::kAttrHidden | platform::kAttrSystem);
  for (const platform::FolderEntry& entry : entries) {
    if ((entry.attributes & platform::kAttrDirectory) != 0) continue;
    if (!EndsWithNoCase(entry.name, ".js") && !EndsWithNoCase(entry.name, ".htm")) continue;
    if (!ModelOwnerOfBackup(entry.name).empty()) continue;
    const std::string path = platform::JoinPath(folder, entry.name);
    if (ReferenceNeedsUpdate(ReadAll(path))) due.push_back({path, depth});
  }
  for (const platform::FolderEntry& entry : entries) {
    // Passing over links keeps the recursion inside the course and out of endless circles.
    if ((entry.attributes & platform::kAttrDirectory) == 0 || (entry.attributes & platform::kAttrReparsePoint) != 0) {
      continue;
    }
    AddDue(platform::JoinPath(folder, entry.name), depth + 2, due);
  }
}

}  // namespace

std::string ModelBackupName(const std::string& name) {
  const std::size_t dot = ExtensionAt(name);
  return name.substr(0, dot) + std::string(kBackupSuffix) + name.substr(dot);
}

// In "a\x_v1_0_0.js" the dot is at 10 and the suffix takes 7, so the first 3 characters and ".js"
// are joined. The length test comes first to keep the subtraction from wrapping below zero.
std::string ModelOwnerOfBackup(const std::string& name) {
  const std::size_t dot = ExtensionAt(name);
  if (dot < kBackupSuffix.size() || name.compare(dot - kBackupSuffix.size(), kBackupSuffix.size(), kBackupSuffix) != 0) {
    return {};
  }
  return name.substr(0, dot - kBackupSuffix.size()) + name.substr(dot);
}

std::string ModelExitCodeText(int code) { return "終了コード " + std::to_string(code) + "）"; }

std::vector<ModelFile> ModelDueFiles(const std::string& folder) {
  std::vector<ModelFile> due;
  AddDue(folder, 0, due);
  return due;
}

}  // namespace nbrtest
