/*
 * Turns a recorded run into the trees that a power loss may leave at a cut. The constructor
 * replays the record once into ops_ and gives each file a number, its inode, which stays with it
 * through renames. ForEachState replays a prefix of the directory operations into a map of names,
 * asks ChoicesOf what may persist of each named file's data, and combines the answers into states.
 * A choice is held as a small FileRecipe, which ContentOf turns into bytes by replaying ops_ over
 * base_. DistinctStates keeps the same recipes in place of bytes to recognise a tree met before.
 */
#include "tests/fault/crash_states.h"

#include <algorithm>

namespace nbrtest {

using platform::FileOperation;

namespace {

// The most combinations of the files' data choices built at one cut.
constexpr std::size_t kMaxCombinations = 512;

// What of an operation a power loss may keep: its row's effect
// (platform/file_operations.def).
enum class Effect {
  NoChange, Creates, CreatesOrTruncates, Writes, Flushes, FlushesVolume, Renames, Unlinks, MakesFolder,
  RemovesFolder, ChangesAttributes,
};

// Each row of the .def file expands to one case, so its effect column must use the enumerator
// names of Effect.
constexpr Effect EffectOf(FileOperation operation) {
  switch (operation) {
#define NBR_FILE_OPERATION(Name, text, shape, effect, errors) \
  case FileOperation::Name: return Effect::effect;
#include "platform/file_operations.def"
  }
  return Effect::NoChange;
}

}  // namespace

CrashStateGenerator::CrashStateGenerator(const std::string& root, const Snapshot& files,
                                         const std::set<std::string>& folders,
                                         const std::vector<RecordedOperation>& operations, int tornPoints)
    : folders_(folders), tornPoints_(tornPoints) {
  // An inode is an index into base_; files created during the run are appended below with empty
  // bytes.
  for (const auto& [name, bytes] : files) {
    names_[name] = static_cast<int>(base_.size());
    base_.push_back(bytes);
  }
  const std::string prefix = root + "\\";
  auto relative = [&](const std::string& path) {
    return path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : path;
  };
  // A working copy: names_ must stay the tree before the run, because ForEachState starts its
  // replay from it at every cut.
  std::map<std::string, int> names = names_;  // as the run goes
  std::map<std::intptr_t, int> handles;
  for (const RecordedOperation& recorded : operations) {
    // A failed operation, like one without effect below, gets no entry in ops_ and so adds no cut.
    if (!recorded.ok) continue;
    Op op{Kind::Flush, relative(recorded.path), relative(recorded.target), -1, recorded.offset, {}, Describe(recorded)};
    switch (EffectOf(recorded.operation)) {
      case Effect::NoChange:
        continue;
      case Effect::Creates:
      case Effect::CreatesOrTruncates: {
        const auto existing = names.find(op.name);
        // Truncating an existing file keeps its inode and counts as a data operation, so it can be
        // lost while the name stays. A file created anew gets a new inode, and its name can be
        // lost as well.
        if (EffectOf(recorded.operation) == Effect::CreatesOrTruncates && existing != names.end()) {
          op.kind = Kind::Truncate;
          op.inode = existing->second;
        } else {
          op.kind = Kind::Link;
          op.inode = static_cast<int>(base_.size());
          base_.emplace_back();
          names[op.name] = op.inode;
        }
        // Closes are not tracked: when a handle value comes back for another file, this assignment
        // rebinds it, and later writes go to the newer file.
        handles[recorded.handle] = op.inode;
        break;
      }
      case Effect::Writes:
        op.kind = Kind::Write;
        op.inode = handles.at(recorded.handle);
        op.data = recorded.data;
        break;
      case Effect::Flushes:
        op.kind = Kind::Flush;
        op.inode = handles.at(recorded.handle);
        break;
      case Effect::FlushesVolume:
        op.kind = Kind::FlushVolume;  // the course is on one volume
        break;
      case Effect::Renames:
        op.kind = Kind::Rename;
        names[op.target] = names.at(op.name);
        names.erase(op.name);
        break;
      case Effect::Unlinks:
        op.kind = Kind::Unlink;
        names.erase(op.name);
        break;
      case Effect::MakesFolder:
        op.kind = Kind::MakeFolder;
        break;
      case Effect::RemovesFolder:
        op.kind = Kind::RemoveFolder;
        break;
      case Effect::ChangesAttributes:
        // Counts as a directory operation and takes a place in their order, though replaying it
        // changes neither names nor folders.
        op.kind = Kind::Attributes;
        break;
    }
    ops_.push_back(std::move(op));
  }
}

// Returns 0 when nothing was flushed, which leaves every operation on the file pending.
std::size_t CrashStateGenerator::LastFlushOf(int inode, std::size_t cut) const {
  std::size_t lastFlush = 0;
  for (std::size_t i = 0; i < cut; ++i) {
    if ((ops_[i].kind == Kind::Flush && ops_[i].inode == inode) || ops_[i].kind == Kind::FlushVolume) {
      lastFlush = i + 1;
    }
  }
  return lastFlush;
}

// Goes from nothing pending kept to everything kept, with the torn forms of each next write in
// between. The result is never empty, and its last entry keeps all; ForEachState relies on both.
std::vector<FileRecipe> CrashStateGenerator::ChoicesOf(int inode, std::size_t cut) const {
  std::vector<const Op*> pending;
  for (std::size_t i = LastFlushOf(inode, cut); i < cut; ++i) {
    if ((ops_[i].kind == Kind::Write || ops_[i].kind == Kind::Truncate) && ops_[i].inode == inode) {
      pending.push_back(&ops_[i]);
    }
  }
  std::vector<FileRecipe> choices;
  for (std::size_t count = 0; count <= pending.size(); ++count) {
    choices.push_back({inode, cut, count, 0});
    if (count == pending.size() || pending[count]->kind != Kind::Write) continue;
    // Sector boundaries inside the write, spread over it.
    const std::uint64_t begin = pending[count]->offset;
    const std::uint64_t end = begin + pending[count]->data.size();
    // The first boundary strictly after the write's start, so a torn length is never 0, which
    // means "none". For 1024 bytes at offset 100 the boundaries are 512 and 1024, giving torn
    // lengths 412 and 924.
    const std::uint64_t first = (begin / 512 + 1) * 512;
    if (first >= end) continue;
    const std::uint64_t sectors = (end - 1 - first) / 512 + 1;  // boundaries first, first + 512, ... < end
    const std::uint64_t points = std::min<std::uint64_t>(sectors, std::uint64_t(tornPoints_));
    for (std::uint64_t p = 0; p < points; ++p) {
      // Spreads the points from the first boundary to the last: 10 boundaries and 4 points take
      // numbers 0, 3, 6 and 9. A single point is handled apart, as it would divide by zero.
      const std::uint64_t boundary = first + 512 * (points == 1 ? 0 : p * (sectors - 1) / (points - 1));
      choices.push_back({inode, cut, count, static_cast<std::size_t>(boundary - begin)});
    }
  }
  return choices;
}

std::string CrashStateGenerator::ContentOf(const FileRecipe& choice) const {
  const int inode = choice.inode;
  const std::size_t cut = choice.cut;
  const std::size_t lastFlush = LastFlushOf(inode, cut);
  std::string bytes = base_[static_cast<std::size_t>(inode)];
  auto write = [&bytes](const Op& op, std::size_t size) {
    if (bytes.size() < op.offset) bytes.resize(op.offset, '\0');  // a hole reads as zeros
    const std::size_t end = op.offset + size;
    if (bytes.size() < end) bytes.resize(end);
    bytes.replace(op.offset, size, op.data, 0, size);
  };
  std::size_t pendingSeen = 0;
  for (std::size_t i = 0; i < cut; ++i) {
    const Op& op = ops_[i];
    if (op.inode != inode || (op.kind != Kind::Write && op.kind != Kind::Truncate)) continue;
    std::size_t size = op.data.size();
    // Operations before the last flush apply whole. Of the later ones, `count` apply whole, the
    // next only for its torn bytes, and the one after that ends the replay.
    if (i >= lastFlush) {
      if (pendingSeen > choice.count) break;
      if (pendingSeen == choice.count) {
        if (choice.torn == 0) break;
        size = choice.torn;
      }
      ++pendingSeen;
    }
    if (op.kind == Kind::Truncate) {
      bytes.clear();
    } else {
      write(op, size);
    }
  }
  return bytes;
}

void CrashStateGenerator::ForEachState(std::size_t cut, const std::function<void(const CrashState&)>& visit) const {
  std::vector<std::size_t> directoryOps;
  std::size_t ordered = 0;  // directory operations that a flush ordered
  for (std::size_t i = 0; i < cut; ++i) {
    if (IsDirectoryOp(ops_[i].kind)) directoryOps.push_back(i);
    // Any file's flush commits all directory operations issued so far. After create, write, flush,
    // rename, `ordered` is 1 of 2, so the rename may be lost but the create may not.
    if (ops_[i].kind == Kind::Flush || ops_[i].kind == Kind::FlushVolume) ordered = directoryOps.size();
  }
  const std::string where = "cut " + std::to_string(cut) + " of " + std::to_string(ops_.size()) +
                            (cut > 0 ? " (after " + ops_[cut - 1].recorded + ")" : " (before the run)");
  for (std::size_t kept = ordered; kept <= directoryOps.size(); ++kept) {
    std::map<std::string, int> names = names_;
    std::set<std::string> folders = folders_;
    for (std::size_t d = 0; d < kept; ++d) {
      const Op& op = ops_[directoryOps[d]];
      switch (op.kind) {
        case Kind::Link: names[op.name] = op.inode; break;
        case Kind::Rename: names[op.target] = names.at(op.name); names.erase(op.name); break;
        case Kind::Unlink: names.erase(op.name); break;
        case Kind::MakeFolder: folders.insert(op.name); break;
        case Kind::RemoveFolder: folders.erase(op.name); break;
        default: break;
      }
    }
    // Every combination of the data choices of the files that names lead
    // to; where that would be too many (a run without flushes), each file's
    // choices in turn with all the others' writes kept, and all lost.
    std::vector<std::pair<int, std::vector<FileRecipe>>> varying;
    std::map<int, std::string> nameOf;
    std::size_t combinations = 1;
    for (const auto& entry : names) {
      if (!nameOf.emplace(entry.second, entry.first).second) continue;
      std::vector<FileRecipe> choices = ChoicesOf(entry.second, cut);
      // A file with a single choice has nothing pending; it gets the recipe with count 0 below.
      if (choices.size() < 2) continue;
      // Capped one above the limit, so the product cannot overflow and still shows that the limit
      // was passed.
      combinations = std::min<std::size_t>(combinations * choices.size(), kMaxCombinations + 1);
      varying.emplace_back(entry.second, std::move(choices));
    }
    std::vector<std::vector<std::size_t>> picks;
    if (combinations <= kMaxCombinations) {
      std::vector<std::size_t> pick(varying.size(), 0);
      // Counts like an odometer, first file fastest: with 2 and 3 choices it makes (0,0), (1,0),
      // (0,1), (1,1), (0,2), (1,2). With no varying file it makes one empty pick, so the state is
      // still visited.
      for (;;) {
        picks.push_back(pick);
        std::size_t v = 0;
        while (v < pick.size() && ++pick[v] == varying[v].second.size()) pick[v++] = 0;
        if (v == pick.size()) break;
      }
    } else {
      std::vector<std::size_t> all;
      // The last choice of each file keeps all its writes. The picks then grow with the sum of the
      // choices, not their product, and the pick that keeps everything recurs once per file.
      for (const auto& file : varying) all.push_back(file.second.size() - 1);
      picks.push_back(std::vector<std::size_t>(varying.size(), 0));
      for (std::size_t v = 0; v < varying.size(); ++v) {
        for (std::size_t c = 0; c < varying[v].second.size(); ++c) {
          picks.push_back(all);
          picks.back()[v] = c;
        }
      }
    }
    for (const std::vector<std::size_t>& pick : picks) {
      CrashState state;
      state.folders = folders;
      state.description = where + ", directory operations " + std::to_string(kept) + " of " +
                          std::to_string(directoryOps.size());
      std::map<int, FileRecipe> chosen;
      for (std::size_t v = 0; v < varying.size(); ++v) {
        const FileRecipe choice = varying[v].second[pick[v]];
        chosen[varying[v].first] = choice;
        state.description += ", " + nameOf[varying[v].first] + ": " + std::to_string(choice.count) +
                             " unflushed kept" + (choice.torn ? ", " + std::to_string(choice.torn) + " bytes of the next" : "");
      }
      for (const auto& [name, inode] : names) {
        const auto choice = chosen.find(inode);
        const FileRecipe recipe = choice != chosen.end() ? choice->second : FileRecipe{inode, cut, 0, 0};
        state.recipes[name] = recipe;
        state.files[name] = ContentOf(recipe);
      }
      visit(state);
    }
  }
}

// Equal bytes get equal ids, numbered as first met. The recipe must come from generator_, since it
// is replayed against that generator's operations.
int DistinctStates::ContentId(const std::string& bytes, const FileRecipe& recipe) {
  std::vector<std::pair<int, FileRecipe>>& same = contents_[std::hash<std::string>()(bytes)];
  for (const auto& [id, made] : same) {
    if (generator_.ContentOf(made) == bytes) return id;
  }
  same.emplace_back(contentCount_, recipe);
  return contentCount_++;
}

// The map yields files in name order, so equal trees give equal keys whichever cut or choices made
// them.
bool DistinctStates::Insert(const CrashState& state) {
  std::vector<std::pair<std::string, int>> files;
  for (const auto& [name, bytes] : state.files) files.emplace_back(name, ContentId(bytes, state.recipes.at(name)));
  return seen_.emplace(std::move(files), state.folders).second;
}

}  // namespace nbrtest
