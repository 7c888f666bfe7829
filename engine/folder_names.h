// The names of one folder's listing as Windows tells them apart, letter
// case ignored: which course files an update cannot rename without
// meeting another entry.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/code_page.h"
#include "platform/files.h"

namespace engine {

class FolderNames {
 public:
  // The listing `entries` (every entry of the folder, hidden ones too;
  // not owned, and it must outlive this) under `codePage`.
  FolderNames(const std::vector<platform::FolderEntry>& entries, const platform::CodePage& codePage)
      : entries_(entries), codePage_(codePage) {}

  // Returns true when the update of the course file `name`, an entry of
  // the listing, would meet another entry of it: its own name, its
  // backup's (BackupNameOf) or its temporary's (TemporaryNameOf) is that of
  // another entry, letter case ignored (platform::FoldedName): "Case.js"
  // beside "case.js", "x.js" beside a folder "X.JS", "a.js" beside
  // "A_v1_0_0.js". On Windows such a rename meets the other entry
  // (ERROR_ALREADY_EXISTS, 183, where the names are distinct on a Unix
  // file server or in a folder with case-sensitive names), so the file
  // must fail before anything of it is renamed; natively the answer is the
  // same. A leftover temporary of the file itself (exactly its temporary's
  // name, a file), which the walk puts right, does not count. The index
  // is made at the first call, so that a walk that converts nothing makes
  // none.
  bool Collides(const std::string& name) const;

 private:
  const std::vector<platform::FolderEntry>& entries_;
  platform::CodePage codePage_;
  mutable bool indexed_ = false;
  mutable std::unordered_map<std::string, int> folded_;     // folded name -> entries bearing it
  mutable std::unordered_set<std::string> leftovers_;       // exact names of leftover temporaries
};

}  // namespace engine
