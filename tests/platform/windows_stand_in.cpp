/*
 * Answers the platform layer's file and mutex calls from maps in memory. The constructor installs
 * the static callbacks, which find their object through one shared pointer, and the destructor
 * puts the earlier calls back. A file call on the drive S: is resolved name by name against the
 * entries; an open that succeeds gives a real event handle, which the later queries look up to
 * find its entry. Other paths and unknown handles go on to the system's own calls. Mutex names are
 * turned into keys that tell the global name space from each session's.
 */
#include "tests/platform/windows_stand_in.h"

#include <cstring>

namespace nbrtest {
namespace {

WindowsStandIn* current = nullptr;

// How many links one name may lead through before the system gives up
// (Windows allows 63; a few are enough here).
constexpr int kMostLinks = 8;

// FILE_NAME_INFORMATION's class, and the status of a buffer too small.
constexpr ULONG kFileNameInformation = 9;
constexpr LONG kBufferOverflow = static_cast<LONG>(0x80000005u);

}  // namespace

WindowsStandIn::WindowsStandIn() : previous_(current) {
  current = this;
  AddFolder("S:");
  platform::win32::SystemCalls calls;
  calls.createFile = &OnCreateFile;
  calls.getFileType = &OnGetFileType;
  calls.getFileInformation = &OnGetFileInformation;
  calls.getFileAttributes = &OnGetFileAttributes;
  calls.queryInformationFile = &OnQueryInformationFile;
  calls.createMutex = &OnCreateMutex;
  calls.openMutex = &OnOpenMutex;
  replaced_ = platform::win32::ReplaceSystemCalls(calls);
  system_ = platform::win32::SystemsOwnCalls();
}

WindowsStandIn::~WindowsStandIn() {
  platform::win32::ReplaceSystemCalls(replaced_);
  current = previous_;
}

// Adding a path again replaces its entry and clears a pending delete. Parent folders are not made
// along with it: Resolve looks up each name on the way, so they must be added too.
void WindowsStandIn::AddFolder(const std::string& path) { entries_[KeyOf(path)] = {Kind::Folder, path, {}, 0}; }

void WindowsStandIn::AddFile(const std::string& path) { entries_[KeyOf(path)] = {Kind::File, path, {}, 0}; }

void WindowsStandIn::AddFileLink(const std::string& path, const std::string& target) {
  entries_[KeyOf(path)] = {Kind::FileLink, path, target, 0};
}

void WindowsStandIn::AddJunction(const std::string& path, const std::string& target) {
  entries_[KeyOf(path)] = {Kind::Junction, path, target, 0};
}

// The path must have been added before, as at() throws for an unknown one.
void WindowsStandIn::MarkDeletePending(const std::string& path, int attempts) {
  entries_.at(KeyOf(path)).deletePending = attempts;
}

// Keyed as the other session's, so a "Local\" or bare name gets a key that this session's lookups
// never form.
void WindowsStandIn::AddOtherSessionsMutex(const std::wstring& name, bool denied) {
  mutexes_[MutexKey(name, false)] = {denied};
}

int WindowsStandIn::OpenAttempts(const std::string& path) const {
  const auto found = attempts_.find(KeyOf(path));
  return found == attempts_.end() ? 0 : found->second;
}

bool WindowsStandIn::OnVolume(const char* name) {
  return name != nullptr && (name[0] == 'S' || name[0] == 's') && name[1] == ':';
}

// Folds ASCII letters only and drops trailing backslashes, but never cuts into the drive:
// "s:\Course\" becomes "S:\COURSE" and "S:\" becomes "S:".
std::string WindowsStandIn::KeyOf(const std::string& path) {
  std::string key = path;
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  while (key.size() > 2 && key.back() == '\\') key.pop_back();
  return key;
}

// With `itself`, a junction bears the directory attribute beside the reparse one, so OnCreateFile
// holds it to the same rules as a folder.
DWORD WindowsStandIn::AttributesOf(const Entry& entry, bool itself) {
  switch (entry.kind) {
    case Kind::File: return FILE_ATTRIBUTE_ARCHIVE;
    case Kind::Folder: return FILE_ATTRIBUTE_DIRECTORY;
    case Kind::FileLink: return itself ? FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT : 0;
    case Kind::Junction: return itself ? FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT : 0;
  }
  return 0;
}

// Walks one name at a time, with `at` holding the real path reached so far. For
// "S:\course\link.js" the first pass finds the folder; the second finds the link and returns it as
// it is, or its target when `followLast` is set. On failure the entry is null and `error` says
// why.
WindowsStandIn::Reached WindowsStandIn::Resolve(const std::string& path, bool followLast) const {
  Reached reached;
  std::string at = "S:";
  std::size_t start = 2;
  int links = 0;
  while (start < path.size()) {
    if (path[start] == '\\') {
      ++start;
      continue;
    }
    std::size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    const std::string name = path.substr(start, end - start);
    // Trailing backslashes do not count as a further name, so in "S:\course\" the name "course" is
    // the last.
    const bool last = path.find_first_not_of('\\', end) == std::string::npos;
    start = end;
    reached.entry = nullptr;
    reached.parentKey = KeyOf(at);
    reached.name = name;
    const auto found = entries_.find(KeyOf(at + "\\" + name));
    if (found == entries_.end()) {
      // The two errors must stay apart: OnCreateFile makes a new file only when the last name is
      // what was not found, which shows that its folder exists.
      reached.error = last ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
      return reached;
    }
    const Entry* entry = &found->second;
    // A link may lead to another link, hence a loop. The count runs over the whole path, so links
    // that lead in a circle end in an error at the ninth step.
    while ((entry->kind == Kind::FileLink || entry->kind == Kind::Junction) && (!last || followLast)) {
      const auto target = entries_.find(KeyOf(entry->target));
      if (target == entries_.end() || ++links > kMostLinks) {
        reached.error = last ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
        return reached;
      }
      entry = &target->second;
    }
    if (!last && entry->kind == Kind::File) {
      reached.error = ERROR_PATH_NOT_FOUND;
      return reached;
    }
    // Going on from the entry's own path, not the one asked for, puts the names after a junction
    // below its target.
    at = entry->path;
    reached.entry = entry;
  }
  if (reached.parentKey.empty()) reached.entry = &entries_.at("S:");  // the drive's root
  return reached;
}

HANDLE WINAPI WindowsStandIn::OnCreateFile(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                           DWORD disposition, DWORD flags, HANDLE model) {
  WindowsStandIn& self = *current;
  if (!OnVolume(name)) return self.system_.createFile(name, access, share, security, disposition, flags, model);
  // Counted before anything can refuse the open, and under the name asked for, so refused opens
  // count and a followed link's target does not.
  ++self.attempts_[KeyOf(name)];
  const Reached reached = self.Resolve(name, (flags & FILE_FLAG_OPEN_REPARSE_POINT) == 0);
  const Entry* entry = reached.entry;
  if (entry != nullptr && entry->deletePending != 0) {
    Entry& pending = self.entries_.at(KeyOf(entry->path));
    // With a count of 2, the first open leaves 1 and the second removes the entry; both are
    // refused, and a third finds the name free. A negative count never changes. After the erase
    // `entry` points to nothing, so the code must return without using it.
    if (pending.deletePending > 0 && --pending.deletePending == 0) self.entries_.erase(KeyOf(entry->path));
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  if (entry == nullptr) {
    const bool creates = disposition == CREATE_NEW || disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
    if (!creates || reached.error != ERROR_FILE_NOT_FOUND) {
      SetLastError(reached.error);
      return INVALID_HANDLE_VALUE;
    }
    // Built from the folder's stored path, so a file created through a junction lands in the
    // junction's target.
    const std::string path = self.entries_.at(reached.parentKey).path + "\\" + reached.name;
    self.AddFile(path);
    entry = &self.entries_.at(KeyOf(path));
  } else if (disposition == CREATE_NEW) {
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
  }
  const bool folder = (AttributesOf(*entry, true) & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (folder && ((flags & FILE_FLAG_BACKUP_SEMANTICS) == 0 || disposition == CREATE_ALWAYS)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  // A real object of the system, so that whoever closes it closes a handle
  // of its own.
  const HANDLE handle = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Map elements keep their address when others are added, so this pointer outlasts later
  // additions.
  self.handles_[handle] = entry;
  self.opened_.push_back(entry->path);
  SetLastError(ERROR_SUCCESS);
  return handle;
}

DWORD WINAPI WindowsStandIn::OnGetFileType(HANDLE file) {
  WindowsStandIn& self = *current;
  if (self.handles_.count(file) == 0) return self.system_.getFileType(file);
  return FILE_TYPE_DISK;
}

// Fields other than the attributes and the link count are zero, so two files of the volume cannot
// be told apart by their index here.
BOOL WINAPI WindowsStandIn::OnGetFileInformation(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information) {
  WindowsStandIn& self = *current;
  const auto found = self.handles_.find(file);
  if (found == self.handles_.end()) return self.system_.getFileInformation(file, information);
  std::memset(information, 0, sizeof *information);
  information->dwFileAttributes = AttributesOf(*found->second, true);
  information->nNumberOfLinks = 1;
  return TRUE;
}

// Looks at the last name itself, as an open with the reparse flag does. A pending delete is
// refused here too, but only opens use up its count.
DWORD WINAPI WindowsStandIn::OnGetFileAttributes(LPCSTR name) {
  WindowsStandIn& self = *current;
  if (!OnVolume(name)) return self.system_.getFileAttributes(name);
  const Reached reached = self.Resolve(name, false);
  if (reached.entry == nullptr || reached.entry->deletePending != 0) {
    SetLastError(reached.entry == nullptr ? reached.error : ERROR_ACCESS_DENIED);
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesOf(*reached.entry, true);
}

// Writes the name's length in bytes, then the name without a terminator. "S:\course\a.js" gives
// "\course\a.js", 12 characters or 24 bytes, so the buffer must hold at least 28; a shorter one is
// left unwritten.
LONG WINAPI WindowsStandIn::OnQueryInformationFile(HANDLE file, void* status, void* information, ULONG length,
                                                   ULONG informationClass) {
  WindowsStandIn& self = *current;
  const auto found = self.handles_.find(file);
  if (found == self.handles_.end() || informationClass != kFileNameInformation) {
    return self.system_.queryInformationFile(file, status, information, length, informationClass);
  }
  // The path on the volume, without the drive: "\course\a.js".
  std::string path = found->second->path.substr(2);
  if (path.empty()) path = "\\";
  const std::wstring name(path.begin(), path.end());  // the stand-in's paths are ASCII
  const ULONG bytes = static_cast<ULONG>(name.size() * sizeof(wchar_t));
  if (length < sizeof(ULONG) + bytes) return kBufferOverflow;
  std::memcpy(information, &bytes, sizeof bytes);
  std::memcpy(static_cast<char*>(information) + sizeof bytes, name.data(), bytes);
  return 0;
}

// "Global\x" gives "global:x" for either session, so both meet at one key. "Local\x" and "x" give
// "session 1:x" for this session and "session 2:x" for the other.
std::wstring WindowsStandIn::MutexKey(const std::wstring& name, bool ours) {
  const std::wstring global = L"Global\\";
  const std::wstring local = L"Local\\";
  if (name.compare(0, global.size(), global) == 0) return L"global:" + name.substr(global.size());
  const std::wstring session = ours ? L"session 1:" : L"session 2:";
  if (name.compare(0, local.size(), local) == 0) return session + name.substr(local.size());
  return session + name;
}

HANDLE WINAPI WindowsStandIn::OnCreateMutex(LPSECURITY_ATTRIBUTES security, BOOL owned, LPCWSTR name) {
  WindowsStandIn& self = *current;
  if (name == nullptr) return self.system_.createMutex(security, owned, name);
  const std::wstring key = MutexKey(name, true);
  const auto found = self.mutexes_.find(key);
  if (found != self.mutexes_.end() && found->second.denied) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const bool exists = found != self.mutexes_.end();
  if (!exists) self.mutexes_[key] = {};
  const HANDLE handle = self.system_.createMutex(nullptr, FALSE, nullptr);
  SetLastError(exists ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

// Unlike OnCreateMutex, an unknown name is an error here and is not entered in the map.
HANDLE WINAPI WindowsStandIn::OnOpenMutex(DWORD access, BOOL inherit, LPCWSTR name) {
  WindowsStandIn& self = *current;
  if (name == nullptr) return self.system_.openMutex(access, inherit, name);
  const auto found = self.mutexes_.find(MutexKey(name, true));
  if (found == self.mutexes_.end() || found->second.denied) {
    SetLastError(found == self.mutexes_.end() ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const HANDLE handle = self.system_.createMutex(nullptr, FALSE, nullptr);
  SetLastError(ERROR_SUCCESS);
  return handle;
}

}  // namespace nbrtest
