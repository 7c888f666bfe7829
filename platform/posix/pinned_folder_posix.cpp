// Pinned folders on POSIX: a directory descriptor, and the table through
// which the backend's calls on names in a pinned folder go relative to it.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/path.h"
#include "platform/pinned_folder.h"
#include "platform/posix/native_path.h"

namespace platform {
namespace posix {
namespace {

struct Pin {
  std::string native;  // the folder's native path as the program names it
  int descriptor;      // not owned: the PinnedFolder's
};

std::vector<Pin>& Pins() {
  static std::vector<Pin> pins;
  return pins;
}

// The native parent of `native` ("/a/b" of "/a/b/c", "/" of "/c"), or false
// when it names no entry of a folder.
bool SplitParent(const std::string& native, std::string& parent, std::string& name) {
  const std::size_t slash = native.find_last_of('/');
  if (slash == std::string::npos || slash + 1 == native.size()) return false;
  parent = native.substr(0, slash == 0 ? 1 : slash);
  name = native.substr(slash + 1);
  return true;
}

// Takes the pin of `descriptor` out of the table.
void Unpin(int descriptor) {
  auto& pins = Pins();
  pins.erase(std::remove_if(pins.begin(), pins.end(), [&](const Pin& pin) { return pin.descriptor == descriptor; }),
             pins.end());
}

}  // namespace

NativeEntry Resolve(const std::string& path) {
  NativeEntry entry;
  entry.name = NativePath(path);
  std::string parent, name;
  // A path longer than the system's path calls take stays out of reach
  // (ENAMETOOLONG), pinned or not, as it is on Windows.
  if (Pins().empty() || entry.name.size() >= PATH_MAX || !SplitParent(entry.name, parent, name)) return entry;
  for (auto pin = Pins().rbegin(); pin != Pins().rend(); ++pin) {
    if (pin->native == parent) return NativeEntry{pin->descriptor, std::move(name)};
  }
  return entry;
}

int PinnedDescriptorOf(const std::string& folder) {
  const std::string native = NativePath(folder);
  for (auto pin = Pins().rbegin(); pin != Pins().rend(); ++pin) {
    if (pin->native == native) return pin->descriptor;
  }
  return -1;
}

}  // namespace posix

PinnedFolder::~PinnedFolder() {
  if (folder_.valid()) posix::Unpin(static_cast<int>(folder_.get()));
}

OsStatus Backend::Pin(FileHandle& pinned, const std::string& folder) const {
  if (pinned.valid()) {
    posix::Unpin(static_cast<int>(pinned.get()));
    pinned.Reset();
  }
  const std::string listed = ListedFolderOf(folder);
  // Below a pinned folder this opens the entry of that folder, wherever it
  // now is; O_NOFOLLOW refuses a link in its place (ELOOP).
  const posix::NativeEntry entry = posix::Resolve(listed);
  const int descriptor = openat(entry.folder, entry.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return OsStatus::Error(static_cast<OsErrorCode>(errno));
  pinned.Reset(descriptor);
  posix::Pins().push_back({posix::NativePath(listed), descriptor});
  return OsStatus();
}

std::size_t HandlesToHold() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 512;
  // More than 4,096 would save no flush worth having, each batch's being
  // bounded by its bytes too.
  return std::clamp<std::size_t>(static_cast<std::size_t>(limit.rlim_cur / 2), 16, 4096);
}

}  // namespace platform
