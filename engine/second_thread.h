// A thread that runs one job at a time beside the thread that owns it, for
// work that can overlap the owner's (the next chunk's read, or the last
// chunk's write, while this one is converted).
#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class SecondThread {
 public:
  // Starts the thread. Throws std::system_error when the system starts
  // none.
  SecondThread();
  // Waits for the job that runs, if any, then ends the thread.
  ~SecondThread();
  SecondThread(const SecondThread&) = delete;
  SecondThread& operator=(const SecondThread&) = delete;

  // Runs `job` on the thread. Requires that no job was started since the
  // last Wait.
  void Start(std::function<void()> job);
  // Waits for the job started last to end, and rethrows what it threw.
  void Wait();

 private:
  enum State { kIdle, kStarted, kEnding };

  // How often a wait looks at the state before it sleeps: jobs that take
  // turns with the owner's chunks end or come within that, and the hand-
  // over then costs no system call.
  static constexpr int kLooks = 1 << 18;

  void Serve();
  State AwaitChange(State from);
  void Set(State state);

  // Handed over through state_: the owner sets them before kStarted, the
  // thread before kIdle.
  std::function<void()> job_;
  std::exception_ptr failure_;
  std::atomic<State> state_{kIdle};
  // For a wait that sleeps. (Not std::atomic::wait: some runtimes' miss a
  // notification where the system has no futex.)
  std::mutex mutex_;
  std::condition_variable changed_;
  int sleepers_ = 0;  // under mutex_
  std::thread thread_;  // last: it starts once the rest is set
};

}  // namespace engine
