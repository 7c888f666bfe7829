// One copy of the program per machine: a named mutex in the global name
// space, held for the life of the process, so that copies started in other
// sessions (a deployment tool as SYSTEM, a user's desktop) see it too.
#pragma once

#include "vcl/handles.h"

namespace vcl {

class SingleInstance {
 public:
  // Creates or opens the program's mutex. Returns true when this is the
  // only copy (the mutex is new); false when another copy holds it. The
  // mutex stays held until this object ends.
  bool Acquire();
  // Brings the window of the copy that runs already to the front.
  static void ActivateRunningCopy();

 private:
  UniqueKernelObject mutex_;  // held while this is the only copy
};

}  // namespace vcl
