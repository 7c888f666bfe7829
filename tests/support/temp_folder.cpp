#include "tests/support/temp_folder.h"

#include <atomic>
#include <chrono>
#include <random>

#include "platform/files.h"
#include "platform/path.h"

namespace nbrtest {

TempFolder::TempFolder() {
  static std::atomic<unsigned> counter{0};
  std::random_device seed;
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = "nbrtest-" + std::to_string(seed() ^ static_cast<unsigned>(now)) + "-" +
                             std::to_string(counter++);
    path_ = platform::JoinPath(platform::TemporaryFolder(), name);
    if (platform::CreateFolder(path_).ok()) return;
  }
  ADD_FAILURE() << "cannot create a temporary folder under " << platform::TemporaryFolder();
}

TempFolder::~TempFolder() { RemoveTree(path_); }

std::string TempFolder::operator/(const std::string& name) const {
  return platform::JoinPath(path_, name);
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
