/*
 * Decides whether a failure is worth another attempt and spaces the attempts out. Each HoldWaits
 * copies the shared budget when built, so SetHoldBudget affects only later operations. The
 * heartbeat is read afresh after each slice.
 */
#include "platform/retry.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "platform/file_table.h"

namespace platform {
namespace {

constexpr unsigned kFirstWaitMs = 10;
constexpr unsigned kLongestWaitMs = 400;

unsigned budget = kDefaultHoldBudgetMs;
Heartbeat* heartbeat = nullptr;

}  // namespace

bool IsMomentaryHold(const OsStatus& status, const std::string& path, const std::string& other) {
  switch (status.condition()) {
    case FileError::Held: return true;
    case FileError::Denied: return FileTable::Call(FileCall::DenialMayBeHold).DenialMayBeHold(path, other);
    default: return false;
  }
}

unsigned SetHoldBudget(unsigned milliseconds) { return std::exchange(budget, milliseconds); }

Heartbeat* SetHoldHeartbeat(Heartbeat* beat) { return std::exchange(heartbeat, beat); }

HoldWaits::HoldWaits() : left_(budget), next_(kFirstWaitMs) {}

bool HoldWaits::Next() {
  if (left_ == 0) return false;
  // With the default 2000 ms the waits are 10, 20, 40, 80, 160, 320, three of 400, then the 170
  // left.
  unsigned wait = std::min(next_, left_);
  left_ -= wait;
  next_ = std::min(next_ * 2, kLongestWaitMs);
  while (wait > 0) {
    const unsigned slice = std::min(wait, kHoldSliceMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(slice));
    wait -= slice;
    if (heartbeat != nullptr) heartbeat->Beat();
  }
  return true;
}

}  // namespace platform
