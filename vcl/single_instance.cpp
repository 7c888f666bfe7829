#include "vcl/single_instance.h"

#include "vcl/form.h"

namespace vcl {

bool SingleInstance::Acquire() {
  mutex_.Reset(CreateMutexW(nullptr, FALSE, name_));
  const DWORD error = GetLastError();
  if (mutex_.valid()) {
    if (error != ERROR_ALREADY_EXISTS) return true;
    mutex_.Reset();
    return false;
  }
  // ERROR_ACCESS_DENIED: either another user's copy holds the name (its
  // mutex admits only its own user and the administrators), or this user
  // may not create a global object at all. Only the first has a mutex to
  // open.
  if (error != ERROR_ACCESS_DENIED) return true;
  HANDLE other = OpenMutexW(SYNCHRONIZE, FALSE, name_);
  const DWORD opened = GetLastError();
  if (other != nullptr) CloseHandle(other);
  return other == nullptr && opened == ERROR_FILE_NOT_FOUND;
}

void SingleInstance::ActivateRunningCopy(const FormSettings& form) {
  HWND main = FindWindowW(form.className, form.caption);
  if (main == nullptr) return;
  HWND owner = GetWindow(main, GW_OWNER);
  // Asynchronous: a copy busy with a run answers only now and then.
  if (owner != nullptr && IsIconic(owner)) ShowWindowAsync(owner, SW_RESTORE);
  if (IsIconic(main)) ShowWindowAsync(main, SW_RESTORE);
  SetForegroundWindow(GetLastActivePopup(main));
}

}  // namespace vcl
