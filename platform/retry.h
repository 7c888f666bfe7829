// Retrying a file operation that fails because another program holds the
// file for a moment. On Windows, virus scanners, the search indexer and
// backup or sync agents open a file for a moment when it is created,
// written or renamed, often without sharing it for deletion; a rename or
// deletion of that file then fails for a few hundred milliseconds. The file
// services that rename, remove or create files retry such failures here,
// with growing waits up to a budget (2 s unless set), beating the installed
// heartbeat meanwhile. Which error codes are such a hold is each backend's
// mapping (ConditionOf); the loop is the same for both.
#pragma once

#include <string>

#include "platform/heartbeat.h"
#include "platform/os_status.h"

namespace platform {

// The time that the retries of one operation wait in all, unless set.
inline constexpr unsigned kDefaultHoldBudgetMs = 2000;

// Sets the time that the retries of one operation wait in all (0: no retry)
// and returns the one it replaces. For tests, which shorten it.
unsigned SetHoldBudget(unsigned milliseconds);

// Installs `heartbeat` (nullptr: none; not owned), which beats at least
// every kHoldSliceMs while an operation waits for a held file, and returns
// the one it replaces. The window installs itself for the length of a run.
Heartbeat* SetHoldHeartbeat(Heartbeat* heartbeat);
inline constexpr unsigned kHoldSliceMs = 20;

// Returns true when `status`, the failure of an operation on `path` (and
// `other`, a rename's second name, when not empty), says that another
// program holds a file for a moment, so that the same operation may succeed
// a little later: FileError::Held, and on Windows FileError::Denied unless a
// name bears the read-only or the directory attribute (which no wait
// changes). POSIX denies no access for a hold.
bool IsMomentaryHold(const OsStatus& status, const std::string& path, const std::string& other = {});

// The waits between the attempts of one operation: growing, from a few
// milliseconds up to a few hundred, until the budget is spent.
class HoldWaits {
 public:
  HoldWaits();
  // Waits before the next attempt, in slices of kHoldSliceMs with a beat
  // after each. Returns false, without waiting, once the budget is spent.
  bool Next();

 private:
  unsigned left_;  // of the budget, ms
  unsigned next_;  // the next wait, ms
};

// Makes `attempt` (a callable returning OsStatus) until it succeeds, fails
// otherwise than by a momentary hold on `path` or `other`, or the budget is
// spent; returns its last result.
template <class Attempt>
OsStatus RetryWhileHeld(const std::string& path, const std::string& other, Attempt attempt) {
  HoldWaits waits;
  for (;;) {
    const OsStatus status = attempt();
    if (status.ok() || !IsMomentaryHold(status, path, other) || !waits.Next()) return status;
  }
}

}  // namespace platform
