// The POSIX backend's view of the program's Windows-style paths.
#pragma once

#include <fcntl.h>
#include <string>

namespace platform::posix {

// Turns each "\" that starts a character (under the ANSI code page) into "/".
std::string NativePath(const std::string& path);

// A path as the *at() system calls take it: `folder` is the descriptor of a
// pinned folder (PinnedFolder) when the path names an entry directly in
// one, `name` that entry's name; otherwise `folder` is AT_FDCWD and `name`
// the whole native path.
struct NativeEntry {
  int folder = AT_FDCWD;
  std::string name;
  const char* c_str() const { return name.c_str(); }
};

// Resolves `path` against the pinned folders, the innermost first.
NativeEntry Resolve(const std::string& path);

// Returns the descriptor of the pinned folder `folder`, or -1 when it is
// not pinned.
int PinnedDescriptorOf(const std::string& folder);

}  // namespace platform::posix
