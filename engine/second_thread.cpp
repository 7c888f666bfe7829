/*
 * Hands one job at a time to a worker through an atomic state, whose release stores and acquire
 * loads publish the job and its exception without the mutex.
 */
#include "engine/second_thread.h"

#include <utility>

namespace engine {

SecondThread::SecondThread() : thread_([this] { Serve(); }) {}

SecondThread::~SecondThread() {
  // Were kEnding stored while a job runs, Serve's kIdle could overwrite it and join would never
  // return.
  AwaitChange(kStarted);
  Set(kEnding);
  thread_.join();
}

void SecondThread::Start(std::function<void()> job) {
  job_ = std::move(job);
  failure_ = nullptr;
  Set(kStarted);
}

void SecondThread::Wait() {
  AwaitChange(kStarted);
  // The exchange clears the failure, so a second Wait does not throw it again.
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void SecondThread::Serve() {
  while (AwaitChange(kIdle) != kEnding) {
    try {
      job_();
    } catch (...) {
      failure_ = std::current_exception();
    }
    // Destroys what the job captured before Wait can return.
    job_ = nullptr;
    Set(kIdle);
  }
}

SecondThread::State SecondThread::AwaitChange(State from) {
  State state;
  for (int look = 0; look < kLooks; ++look) {
    if ((state = state_.load(std::memory_order_acquire)) != from) return state;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  ++sleepers_;
  changed_.wait(lock, [&] { return (state = state_.load(std::memory_order_acquire)) != from; });
  --sleepers_;
  return state;
}

void SecondThread::Set(State state) {
  state_.store(state, std::memory_order_release);
  // A waiter that found the old state under the lock sleeps before this
  // lock is taken: the notification reaches it.
  bool sleeping;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    sleeping = sleepers_ > 0;
  }
  if (sleeping) changed_.notify_all();
}

}  // namespace engine
