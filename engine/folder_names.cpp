/*
 * Counts a listing's names by folded form to find those an update's renames would meet.
 */
#include "engine/folder_names.h"

#include "engine/course_names.h"
#include "platform/path.h"

namespace engine {

bool FolderNames::Collides(const std::string& name) const {
  if (!indexed_) {
    for (const platform::FolderEntry& entry : entries_) {
      ++folded_[platform::FoldedName(entry.name, codePage_)];
      if ((entry.attributes & platform::kAttrDirectory) == 0 && IsTemporaryName(entry.name)) {
        leftovers_.insert(entry.name);
      }
    }
    indexed_ = true;
  }
  const auto bearing = [this](const std::string& other) {
    const auto found = folded_.find(platform::FoldedName(other, codePage_));
    return found == folded_.end() ? 0 : found->second;
  };
  const std::string temporary = TemporaryNameOf(name);
  // The file itself bears its own name once, so "a.js" beside "A.js" counts 2 and collides; a
  // leftover temporary is likewise discounted, but only under its exact spelling.
  return bearing(name) > 1 || bearing(BackupNameOf(name)) > 0 ||
         bearing(temporary) > static_cast<int>(leftovers_.count(temporary));
}

}  // namespace engine
