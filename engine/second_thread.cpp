#include "engine/second_thread.h"

#include <utility>

namespace engine {

SecondThread::SecondThread() : thread_([this] { Serve(); }) {}

SecondThread::~SecondThread() {
  AwaitEndOfJob();
  state_.store(kEnding, std::memory_order_release);
  state_.notify_one();
  thread_.join();
}

void SecondThread::Start(std::function<void()> job) {
  job_ = std::move(job);
  failure_ = nullptr;
  state_.store(kStarted, std::memory_order_release);
  state_.notify_one();
}

void SecondThread::Wait() {
  AwaitEndOfJob();
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

// Returns the state once it is no longer `from`: first by looking for a
// while, which costs no system call when the wait is short, as it is for
// jobs that take turns with the owner's chunks.
SecondThread::State SecondThread::AwaitChange(State from) {
  State state;
  for (int look = 0; look < kLooks; ++look) {
    if ((state = state_.load(std::memory_order_acquire)) != from) return state;
  }
  while ((state = state_.load(std::memory_order_acquire)) == from) state_.wait(from, std::memory_order_acquire);
  return state;
}

void SecondThread::AwaitEndOfJob() { AwaitChange(kStarted); }

void SecondThread::Serve() {
  for (;;) {
    if (AwaitChange(kIdle) == kEnding) return;
    try {
      job_();
    } catch (...) {
      failure_ = std::current_exception();
    }
    job_ = nullptr;
    state_.store(kIdle, std::memory_order_release);
    state_.notify_one();
  }
}

}  // namespace engine
