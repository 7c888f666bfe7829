/*
 * Turns file-name changes in a set of folders into short-lived open handles, which keep others
 * from deleting or renaming those files meanwhile. One background thread does the work in Run: it
 * waits on the folders' events, queues new names as Pending, turns each one it can open into a
 * Held and closes that at its deadline. The constructor returns only after that thread has tried
 * to start the watches, and the destructor signals stop_ and joins it. Callers read the outcome
 * through an atomic count and a mutex-guarded set of names.
 */
#include "tests/fault/scanner.h"

#include <algorithm>

#include "platform/text.h"

namespace nbrtest {
namespace {

// One folder's watch: its handle, and the overlapped ReadDirectoryChangesW
// in flight on it.
struct Watch {
  HANDLE folder = INVALID_HANDLE_VALUE;
  HANDLE event = nullptr;
  OVERLAPPED overlapped{};
  std::wstring path;
  bool inFlight = false;
  // ReadDirectoryChangesW needs a DWORD-aligned buffer.
  alignas(DWORD) char buffer[16384];

  bool Start() {
    overlapped = OVERLAPPED{};
    overlapped.hEvent = event;
    inFlight = ReadDirectoryChangesW(folder, buffer, sizeof buffer, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME, nullptr,
                                     &overlapped, nullptr) != 0;
    return inFlight;
  }
};

struct Pending {
  std::wstring path;
  DWORD since;
};

struct Held {
  HANDLE file;
  DWORD until;
};

// How long a file that cannot be opened is tried again.
constexpr DWORD kGiveUpMs = 3000;

}  // namespace

Scanner::Scanner(const std::vector<std::string>& folders, DWORD holdMs)
    : holdMs_(holdMs), ready_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  std::vector<std::wstring> wide;
  for (const std::string& folder : folders) wide.push_back(platform::AnsiToWide(folder));
  thread_ = std::thread([this, wide] { Run(wide); });
  // Also makes the plain bool watching_ readable without a lock: Run writes it once, before
  // setting ready_.
  WaitForSingleObject(ready_, INFINITE);
}

bool Scanner::HasHeld(const std::string& path) const {
  const std::wstring wide = platform::AnsiToWide(path);
  const std::lock_guard<std::mutex> lock(heldMutex_);
  // Names are never removed, so this stays true after the file is let go. The match is exact: the
  // folder as given, a backslash, then the reported name.
  return heldNames_.count(wide) != 0;
}

Scanner::~Scanner() {
  SetEvent(stop_);
  thread_.join();
  CloseHandle(stop_);
  CloseHandle(ready_);
}

// The watches are started on this thread, since a thread's overlapped I/O
// is cancelled when it ends, and CancelIo cancels only the caller's own.
void Scanner::Run(std::vector<std::wstring> folders) {
  // Sized once and never grown, since the system writes into each element's buffer and overlapped
  // while a request is in flight.
  std::vector<Watch> watches(folders.size());
  bool all = true;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    Watch& watch = watches[i];
    watch.path = folders[i];
    watch.folder = CreateFileW(folders[i].c_str(), FILE_LIST_DIRECTORY,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    watch.event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    all = all && watch.folder != INVALID_HANDLE_VALUE && watch.Start();
  }
  watching_ = all;
  SetEvent(ready_);

  std::vector<HANDLE> events;
  for (const Watch& watch : watches) events.push_back(watch.event);
  // Last, so that an index below watches.size() is also the index of the watch.
  events.push_back(stop_);
  std::vector<Pending> pending;
  std::vector<Held> held;
  for (;;) {
    const DWORD now = GetTickCount();
    for (Held& h : held) {
      // The signed difference survives the tick count's wrap: with until 16 and now 4294967280, it
      // is -32, so the file stays held.
      if (static_cast<LONG>(now - h.until) >= 0) {
        CloseHandle(h.file);
        h.file = INVALID_HANDLE_VALUE;
      }
    }
    held.erase(std::remove_if(held.begin(), held.end(), [](const Held& h) { return h.file == INVALID_HANDLE_VALUE; }),
               held.end());
    for (Pending& p : pending) {
      const HANDLE file = CreateFileW(p.path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      const DWORD error = GetLastError();
      if (file != INVALID_HANDLE_VALUE) {
        held.push_back({file, now + holdMs_});
        ++holds_;
        const std::lock_guard<std::mutex> lock(heldMutex_);
        heldNames_.insert(p.path);
      }
      const bool gone = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
      // An empty path marks the entry as finished for the erase below.
      if (file != INVALID_HANDLE_VALUE || gone || now - p.since > kGiveUpMs) p.path.clear();
    }
    pending.erase(std::remove_if(pending.begin(), pending.end(), [](const Pending& p) { return p.path.empty(); }),
                  pending.end());
    DWORD timeout = INFINITE;
    if (!pending.empty()) {
      timeout = 0;  // tried again at once
    } else {
      for (const Held& h : held) {
        // With until 1050 and now 1000 the wait is 50 ms; a deadline already reached gives 0
        // instead of wrapping to a huge wait.
        timeout = std::min(timeout, static_cast<DWORD>(std::max<LONG>(0, static_cast<LONG>(h.until - now))));
      }
    }
    const DWORD woken = WaitForMultipleObjects(static_cast<DWORD>(events.size()), events.data(), FALSE, timeout);
    if (woken == WAIT_OBJECT_0 + watches.size()) break;
    if (woken == WAIT_TIMEOUT) {
      if (!pending.empty()) SwitchToThread();
      continue;
    }
    // A failed wait ends here too; WAIT_TIMEOUT is also above this bound, so it has to be handled
    // first.
    if (woken >= WAIT_OBJECT_0 + watches.size()) break;
    Watch& watch = watches[woken - WAIT_OBJECT_0];
    DWORD bytes = 0;
    ResetEvent(watch.event);
    if (GetOverlappedResult(watch.folder, &watch.overlapped, &bytes, FALSE) && bytes > 0) {
      for (DWORD offset = 0;;) {
        const auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(watch.buffer + offset);
        if (info->Action == FILE_ACTION_ADDED || info->Action == FILE_ACTION_RENAMED_NEW_NAME) {
          // The name has no terminator and its length is in bytes: 10 bytes are 5 characters.
          const std::wstring name(info->FileName, info->FileNameLength / sizeof(WCHAR));
          pending.push_back({watch.path + L"\\" + name, GetTickCount()});
        }
        if (info->NextEntryOffset == 0) break;
        offset += info->NextEntryOffset;
      }
    }
    // Only after the entries are read, as the new request reuses the buffer.
    watch.Start();
  }
  for (Watch& watch : watches) {
    if (watch.inFlight) {
      CancelIo(watch.folder);
      DWORD bytes = 0;
      // Waits until the cancelled request has really ended, because the system may use the buffer
      // and overlapped until then.
      GetOverlappedResult(watch.folder, &watch.overlapped, &bytes, TRUE);
    }
    if (watch.folder != INVALID_HANDLE_VALUE) CloseHandle(watch.folder);
    CloseHandle(watch.event);
  }
  for (const Held& h : held) CloseHandle(h.file);
}

}  // namespace nbrtest
