// A stand-in for the programs that open a file for a moment when it appears
// (virus scanners, the search indexer, backup and sync agents). Windows only.
#pragma once

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/windows_api.h"

namespace nbrtest {

// Watches `folders`, one watch each (under Wine a watch of a subtree does
// not report the changes in its subfolders), and opens every file that
// appears under a new name (created, or renamed to it) for `holdMs`,
// sharing reading and writing but not deletion, several at once. A file
// that cannot be opened yet (its writer shares nothing) is tried again at
// once, as a scanner takes a file as its writer closes it.
class Scanner {
 public:
  Scanner(const std::vector<std::string>& folders, DWORD holdMs);
  // Stops watching and lets go of every file held.
  ~Scanner();
  Scanner(const Scanner&) = delete;
  Scanner& operator=(const Scanner&) = delete;

  // Returns true when every folder is watched.
  bool watching() const { return watching_; }
  // The number of files held so far.
  int holds() const { return holds_.load(); }
  // Returns true once the scanner has opened `path` (ANSI bytes, as the run
  // names it).
  bool HasHeld(const std::string& path) const;

 private:
  void Run(std::vector<std::wstring> folders);

  DWORD holdMs_;
  HANDLE ready_;  // set once the watches are up
  HANDLE stop_;
  bool watching_ = false;
  std::atomic<int> holds_{0};
  mutable std::mutex heldMutex_;
  std::set<std::wstring> heldNames_;  // guarded by heldMutex_
  std::thread thread_;
};

}  // namespace nbrtest
