/*
 * Creates a folder under a random name for the object's life and removes it in the destructor.
 */
#include "tests/support/temp_folder.h"

#include <atomic>
#include <chrono>
#include <random>

#include "platform/files.h"
#include "platform/path.h"
#include "tests/support/exact_names.h"

namespace nbrtest {

TempFolder::TempFolder() {
  // Shared by all objects of the process, so that two of them get different names even if the
  // random parts agree; atomic for use from several threads.
  static std::atomic<unsigned> counter{0};
  std::random_device seed;
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = "nbrtest-" + std::to_string(seed() ^ static_cast<unsigned>(now)) + "-" +
                             std::to_string(counter++);
    path_ = platform::JoinPath(platform::TemporaryFolder(), name);
    if (platform::CreateFolder(path_).ok()) return;
  }
  // Does not throw: the test is marked failed but goes on, with path_ holding the last name tried.
  ADD_FAILURE() << "cannot create a temporary folder under " << platform::TemporaryFolder();
}

TempFolder::~TempFolder() { RemoveTreeByExactNames(path_); }

std::string TempFolder::operator/(const std::string& name) const {
  return platform::JoinPath(path_, name);
}

}  // namespace nbrtest
