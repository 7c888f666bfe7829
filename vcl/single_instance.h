// One copy of a program per machine, from its start to its end: a named
// mutex in the global namespace ("Global\\..."), which reaches every
// session (XP without terminal services has one namespace and accepts the
// prefix too), held by the SingleInstance that created it.
#pragma once

#include "platform/unique_handle.h"
#include "platform/win32/windows_api.h"

namespace vcl {

struct FormSettings;

class SingleInstance {
 public:
  // `name` is the mutex's name, e.g. L"Global\\NBRUpdate"; not copied, so
  // a literal.
  explicit SingleInstance(const wchar_t* name) : name_(name) {}

  // Returns true when this is the only copy: no other process holds the
  // name, and this object now holds it until it is destroyed. Returns false
  // when another copy holds it (in any session). Call it once, before the
  // program changes anything. Where the system refuses this user a global
  // name that nobody holds (no right to create global objects), there is
  // nothing to guard with: returns true, holding nothing.
  bool Acquire();

  // Brings the window of the copy that runs to the front: the top-level
  // window of `form`'s class and caption, restored when it or its owner
  // (the application window) is minimised, its open box or dialog in
  // front. Does nothing when no such window is on this desktop (the other
  // copy is still starting, or runs in another session).
  static void ActivateRunningCopy(const FormSettings& form);

 private:
  struct MutexTraits {
    static HANDLE Invalid() { return nullptr; }
    static void Close(HANDLE mutex) { CloseHandle(mutex); }
  };

  const wchar_t* name_;
  platform::UniqueHandle<HANDLE, MutexTraits> mutex_;  // held while this copy runs
};

}  // namespace vcl
