#include "vcl/single_instance.h"

#include <utility>

namespace vcl {
namespace {

constexpr wchar_t kMutexName[] = L"Global\\NBRUpdate-1.0.2";
constexpr wchar_t kFormClass[] = L"TForm1";

}  // namespace

bool SingleInstance::Acquire() {
  if (mutex_.valid()) return true;
  UniqueKernelObject mutex(CreateMutexW(nullptr, FALSE, kMutexName));
  // A mutex made by a copy under another account (SYSTEM) cannot be opened
  // by this one: no handle, ERROR_ACCESS_DENIED (5). Another copy either way.
  const DWORD error = GetLastError();
  if (!mutex.valid()) return error != ERROR_ACCESS_DENIED;
  if (error == ERROR_ALREADY_EXISTS) return false;
  mutex_ = std::move(mutex);
  return true;
}

void SingleInstance::ActivateRunningCopy() {
  HWND window = FindWindowW(kFormClass, nullptr);
  if (window == nullptr) return;
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  SetForegroundWindow(window);
}

}  // namespace vcl
