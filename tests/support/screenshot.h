// Pictures of windows as the screen shows them, for window tests and the
// end-to-end driver (Windows only).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32/windows_api.h"

namespace nbrtest {

// The pixels of a screen rectangle, top row first, each 0x00RRGGBB.
struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Returns what the screen shows of `window` (its whole window rectangle).
Screenshot CaptureWindow(HWND window);

// Returns the number of different colours in `shot`.
int DistinctColours(const Screenshot& shot);

// Writes `shot` to `path` (ANSI) as a 24-bit BMP; returns false when the
// file cannot be written.
bool SaveBmp(const Screenshot& shot, const std::string& path);

// Returns true when the screen shows `window` painted: the background of
// its client area at the top left is the button-face colour and the
// picture holds more than a few colours (text, frames). A window paints a
// moment after it shows, and under Xvfb much later when the machine is busy.
bool LooksPainted(HWND window);

// Waits up to `seconds` for LooksPainted, calling `pump` (which lets the
// window's thread paint, when it is the caller's) between looks.
bool WaitPainted(HWND window, int seconds, const std::function<void()>& pump);

}  // namespace nbrtest
