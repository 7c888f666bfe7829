// Real input for window tests: keystrokes and clicks that go through the
// system's input queue (SendInput), as the user's do, so that they meet the
// message loop, IsDialogMessage and the controls' own key handling.
#pragma once

#include <vector>

#include "platform/win32/windows_api.h"
#include "vcl/application.h"

namespace nbrtest {

// Puts `window` in front, active, so that keystrokes reach it.
inline void BringToFront(HWND window) {
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  SetActiveWindow(window);
  vcl::Application.ProcessMessages();
}

// Presses and releases `key`, with Shift held when `shift`; then lets the
// message loop handle what the keystrokes caused.
inline void PressKey(WORD key, bool shift = false) {
  std::vector<INPUT> inputs;
  auto add = [&](WORD virtualKey, bool up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(input);
  };
  if (shift) add(VK_SHIFT, false);
  add(key, false);
  add(key, true);
  if (shift) add(VK_SHIFT, true);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  for (int i = 0; i < 5; ++i) {
    Sleep(10);
    vcl::Application.ProcessMessages();
  }
}

// Clicks the left mouse button at the screen point (x, y).
inline void ClickAt(int x, int y) {
  const int width = GetSystemMetrics(SM_CXSCREEN) - 1;
  const int height = GetSystemMetrics(SM_CYSCREEN) - 1;
  INPUT inputs[3] = {};
  for (INPUT& input : inputs) {
    input.type = INPUT_MOUSE;
    input.mi.dx = x * 65535 / width;
    input.mi.dy = y * 65535 / height;
  }
  inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
  inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
  SendInput(3, inputs, sizeof(INPUT));
}

}  // namespace nbrtest
