// A beat between steps of work that can take long, so that the front end
// can keep its window answering. The engine beats between the chunks of a
// file it converts; the file services beat while they wait for a file that
// another program holds (platform/retry.h).
#pragma once

namespace platform {

class Heartbeat {
 public:
  virtual ~Heartbeat() = default;
  // Cheap when there is nothing to do; must not throw.
  virtual void Beat() noexcept = 0;
};

}  // namespace platform
