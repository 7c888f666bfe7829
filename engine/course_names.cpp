/*
 * Forms and recognizes backup and temporary names from their text alone, without looking at the
 * disk. One suffix goes before the extension, the other at the very end, and the owner functions
 * cut them out again by length. The tests for backups and temporaries apply the treated-name rule
 * to what remains without the suffix.
 */
#include "engine/course_names.h"

namespace engine {
namespace {

bool EndsWith(std::string_view text, std::string_view end) {
  // The size test must come first: for a shorter text the unsigned subtraction would wrap and
  // substr would throw.
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Returns where the extension of `path` begins: its last "." after the last
// "\" or ":", or the path's length when there is none.
std::size_t ExtensionStart(std::string_view path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t separator = path.find_last_of("\\:");
  // In "C:\v1.2\readme" the last dot belongs to a folder, so the path has no extension.
  if (dot == std::string_view::npos || (separator != std::string_view::npos && dot < separator)) {
    return path.size();
  }
  return dot;
}

}  // namespace

bool IsCourseFileName(std::string_view name) {
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return false;
  std::string extension(name.substr(dot));
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension == ".js" || extension == ".htm";
}

std::string BackupNameOf(const std::string& path) {
  const std::size_t extension = ExtensionStart(path);
  return path.substr(0, extension).append(kBackupSuffix).append(path, extension);
}

bool IsBackupName(std::string_view name) {
  const std::size_t dot = name.find_last_of('.');
  return dot != std::string_view::npos && EndsWith(name.substr(0, dot), kBackupSuffix);
}

bool IsTreatedName(std::string_view name) { return IsCourseFileName(name) && !IsBackupName(name); }

std::string OwnerOfBackup(const std::string& backupPath) {
  const std::size_t extension = ExtensionStart(backupPath);
  return backupPath.substr(0, extension - kBackupSuffix.size()).append(backupPath, extension);
}

bool IsBackupOfTreatedName(std::string_view name) {
  // "a_v1_0_0_v1_0_0.js" gives false: its owner "a_v1_0_0.js" is itself a backup name.
  return IsCourseFileName(name) && IsBackupName(name) && IsTreatedName(OwnerOfBackup(std::string(name)));
}

std::string TemporaryNameOf(const std::string& path) { return path + std::string(kTemporarySuffix); }

bool IsTemporaryName(std::string_view name) {
  // EndsWith runs first, so the subtraction cannot wrap.
  return EndsWith(name, kTemporarySuffix) && IsTreatedName(name.substr(0, name.size() - kTemporarySuffix.size()));
}

std::string OwnerOfTemporary(const std::string& temporaryPath) {
  return temporaryPath.substr(0, temporaryPath.size() - kTemporarySuffix.size());
}

}  // namespace engine
