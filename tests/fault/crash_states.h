// The states that a power loss may leave on the disk after a recorded run.
//
// The persistence model (what survives when the power fails after the first
// k operations of the run were issued):
//   - Data. The writes and truncations of a file up to its last flush among
//     the k persist. Its later ones may be lost, or persist as any prefix of
//     their order; the last write of such a prefix may persist in part: a
//     prefix of its 512-byte sectors (a torn write).
//   - A flush of the whole volume (FileOperation::FlushVolume: syncfs, or
//     FlushFileBuffers on the volume) is a flush of every file: all writes
//     and truncations issued before it persist. The course is on one
//     volume.
//   - Directory operations (create, rename, deletion of a name; folders)
//     persist in program order: some prefix of those among the k, which
//     holds at least every one issued before the last flush (of a file or
//     of the volume) among the k (a flush commits the file system's
//     journal, as ext4 and NTFS do).
//   - Reads, opens and closes change nothing. A file that no name leads to
//     is gone.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/fault/fault_support.h"
#include "tests/fault/file_recorder.h"

namespace nbrtest {

// What persists of one file's operations at a cut: `count` of its
// operations after its last flush, and `torn` bytes of the next one (0:
// none); with the file and the cut, enough to make its bytes again.
struct FileRecipe {
  int inode = -1;
  std::size_t cut = 0;
  std::size_t count = 0;
  std::size_t torn = 0;
};

struct CrashState {
  std::string description;  // the cut and the choices that made the state
  Snapshot files;           // relative name to bytes
  std::map<std::string, FileRecipe> recipes;  // how each of `files` was made
  std::set<std::string> folders;
};

class CrashStateGenerator {
 public:
  // `files` and `folders` are the tree below `root` before the run (all of it
  // on the disk); `operations` were recorded during the run. Torn writes are
  // cut at up to `tornPoints` sector boundaries of each write.
  CrashStateGenerator(const std::string& root, const Snapshot& files, const std::set<std::string>& folders,
                      const std::vector<RecordedOperation>& operations, int tornPoints);

  // The number of places to cut: every operation, and after the last one.
  std::size_t cuts() const { return ops_.size() + 1; }

  // Calls `visit` with each state that a power loss after the first `cut`
  // operations may leave.
  void ForEachState(std::size_t cut, const std::function<void(const CrashState&)>& visit) const;

  // The bytes that `recipe` makes (those of CrashState::files).
  std::string ContentOf(const FileRecipe& recipe) const;

 private:
  enum class Kind { Link, Rename, Unlink, MakeFolder, RemoveFolder, Attributes, Write, Truncate, Flush, FlushVolume };
  struct Op {
    Kind kind;
    std::string name;
    std::string target;
    int inode = -1;
    std::uint64_t offset = 0;
    std::string data;
    std::string recorded;  // the recorded operation, described
  };
  static bool IsDirectoryOp(Kind kind) { return kind <= Kind::Attributes; }
  // One past the last flush of `inode` (or of the volume) among the first
  // `cut` operations.
  std::size_t LastFlushOf(int inode, std::size_t cut) const;
  // The recipes that a power loss at `cut` may leave of `inode`.
  std::vector<FileRecipe> ChoicesOf(int inode, std::size_t cut) const;

  std::map<std::string, int> names_;  // before the run
  std::set<std::string> folders_;
  std::vector<std::string> base_;     // each file's bytes before the run
  std::vector<Op> ops_;
  int tornPoints_;
};

// The states met so far, told apart by their names, bytes and folders
// themselves: a file's bytes are kept once as the recipe that made them, and
// bytes of the same hash are made again and compared, so that no state is
// taken for another.
class DistinctStates {
 public:
  explicit DistinctStates(const CrashStateGenerator& generator) : generator_(generator) {}
  // Returns true when no state met before holds the same files and folders.
  bool Insert(const CrashState& state);

 private:
  int ContentId(const std::string& bytes, const FileRecipe& recipe);
  const CrashStateGenerator& generator_;
  std::map<std::size_t, std::vector<std::pair<int, FileRecipe>>> contents_;  // by the bytes' hash
  int contentCount_ = 0;
  std::set<std::pair<std::vector<std::pair<std::string, int>>, std::set<std::string>>> seen_;
};

}  // namespace nbrtest
