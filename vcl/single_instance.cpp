#include "vcl/single_instance.h"

#include <utility>

#include "platform/win32/system_calls.h"

namespace vcl {
namespace {

constexpr wchar_t kFormClass[] = L"TForm1";

}  // namespace

bool SingleInstance::Acquire() {
  if (mutex_.valid()) return true;
  UniqueKernelObject mutex(platform::win32::Calls().createMutex(nullptr, FALSE, kSingleInstanceMutexName));
  const DWORD error = GetLastError();
  if (!mutex.valid()) {
    // ERROR_ACCESS_DENIED (5): a copy under another account (SYSTEM) made
    // the mutex, which this one may not open; or this user may not create
    // a global object at all (no SeCreateGlobalPrivilege outside the
    // console session), and only then is there no mutex to open.
    if (error != ERROR_ACCESS_DENIED) return true;
    UniqueKernelObject other(platform::win32::Calls().openMutex(SYNCHRONIZE, FALSE, kSingleInstanceMutexName));
    return !other.valid() && GetLastError() == ERROR_FILE_NOT_FOUND;
  }
  if (error == ERROR_ALREADY_EXISTS) return false;
  mutex_ = std::move(mutex);
  return true;
}

bool SingleInstance::ActivateRunningCopy() {
  HWND window = FindWindowW(kFormClass, nullptr);
  if (window == nullptr) return false;
  // Minimised from the taskbar, the application window is iconic and the
  // form hidden. Asynchronous: a copy busy with a run answers only now
  // and then.
  HWND owner = GetWindow(window, GW_OWNER);
  if (owner != nullptr && IsIconic(owner)) ShowWindowAsync(owner, SW_RESTORE);
  if (IsIconic(window)) ShowWindowAsync(window, SW_RESTORE);
  SetForegroundWindow(GetLastActivePopup(window));
  return true;
}

}  // namespace vcl
