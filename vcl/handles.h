// Owners of the Win32 handles that the component layer creates, on the
// platform's one owner template (platform/unique_handle.h).
#pragma once

#include "platform/unique_handle.h"
#include "platform/win32/windows_api.h"

namespace vcl {

struct FontTraits {
  static HFONT Invalid() { return nullptr; }
  static void Close(HFONT font) { DeleteObject(font); }
};

struct WindowTraits {
  static HWND Invalid() { return nullptr; }
  static void Close(HWND window) { DestroyWindow(window); }
};

// A kernel object's handle whose invalid value is NULL (a mutex).
struct KernelObjectTraits {
  static HANDLE Invalid() { return nullptr; }
  static void Close(HANDLE object) { CloseHandle(object); }
};

using UniqueKernelObject = platform::UniqueHandle<HANDLE, KernelObjectTraits>;
using UniqueFont = platform::UniqueHandle<HFONT, FontTraits>;
using UniqueWindow = platform::UniqueHandle<HWND, WindowTraits>;

}  // namespace vcl
