// One copy of the program per machine: a named mutex in the global name
// space, held for the life of the process, so that copies started in other
// sessions (a deployment tool as SYSTEM, a user's desktop) see it too. XP
// without terminal services has one name space and accepts the prefix.
#pragma once

#include "vcl/handles.h"

namespace vcl {

// The mutex's name: one name per version, so that another version's copy
// does not count.
inline constexpr const wchar_t* kSingleInstanceMutexName = L"Global\\NBRUpdate-1.0.2";

class SingleInstance {
 public:
  // Creates or opens the program's mutex. Returns true when this is the
  // only copy (the mutex is new); false when another copy holds it. The
  // mutex stays held until this object ends. Where this user may not
  // create a global object and no copy holds the name, there is nothing to
  // guard with: returns true, holding nothing.
  bool Acquire();
  // Brings the window of the copy that runs already to the front: its
  // main form (class TForm1), restored when it or the application window
  // that owns it is minimised, the box or dialog it shows in front.
  // Returns false, doing nothing, when no such window is on this desktop
  // (the copy is still starting, runs without a window, or in another
  // session).
  static bool ActivateRunningCopy();

 private:
  UniqueKernelObject mutex_;  // held while this is the only copy
};

}  // namespace vcl
