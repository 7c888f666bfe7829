/*
 * Copies a window's rectangle from the screen into memory and judges or saves the picture.
 * CaptureWindow feeds LooksPainted, which WaitPainted repeats until it holds or the time is up.
 * Because the pixels come from the screen and not from the window, whatever covers the window is
 * in the picture too.
 */
#include "tests/support/screenshot.h"

#include <cstdio>
#include <unordered_set>

namespace nbrtest {

Screenshot CaptureWindow(HWND window) {
  Screenshot shot;
  RECT rect;
  if (!GetWindowRect(window, &rect)) return shot;
  shot.width = rect.right - rect.left;
  shot.height = rect.bottom - rect.top;
  // An empty picture, with no pixels, stands for failure; LooksPainted relies on that.
  if (shot.width <= 0 || shot.height <= 0) return Screenshot();
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = shot.width;
  info.bmiHeader.biHeight = -shot.height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, shot.width, shot.height, screen, rect.left, rect.top, SRCCOPY);
  // GDI may hold drawing calls back in a batch; the bitmap's memory may be read only after they
  // are carried out.
  GdiFlush();
  const auto* first = static_cast<const std::uint32_t*>(bits);
  shot.pixels.assign(first, first + static_cast<std::size_t>(shot.width) * shot.height);
  // Clears the unused top byte, which would otherwise spoil the comparison and the count of
  // colours.
  for (std::uint32_t& pixel : shot.pixels) pixel &= 0xFFFFFF;
  // The bitmap has to leave the device context before it can be deleted.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return shot;
}

int DistinctColours(const Screenshot& shot) {
  return static_cast<int>(std::unordered_set<std::uint32_t>(shot.pixels.begin(), shot.pixels.end()).size());
}

bool SaveBmp(const Screenshot& shot, const std::string& path) {
  // Rows of a BMP are padded to a multiple of 4 bytes: a width of 5 takes 15 bytes, and (15 + 3) &
  // ~3 gives 16.
  const DWORD stride = static_cast<DWORD>((shot.width * 3 + 3) & ~3);
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = shot.width;
  info.biHeight = shot.height;  // bottom row first, as BMP files have it
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  BITMAPFILEHEADER header = {};
  header.bfType = 0x4D42;
  header.bfOffBits = sizeof header + sizeof info;
  header.bfSize = header.bfOffBits + stride * static_cast<DWORD>(shot.height);
  std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
  bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
  std::string row(stride, '\0');
  // `pixels` has the top row first, so the rows are written backwards, each pixel as blue, green,
  // red. The padding at the row's end stays zero.
  for (int y = shot.height - 1; y >= 0; --y) {
    for (int x = 0; x < shot.width; ++x) {
      const std::uint32_t pixel = shot.At(x, y);
      row[3 * x] = static_cast<char>(pixel & 0xFF);
      row[3 * x + 1] = static_cast<char>((pixel >> 8) & 0xFF);
      row[3 * x + 2] = static_cast<char>((pixel >> 16) & 0xFF);
    }
    bytes += row;
  }
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // Closes the file in either case; a failure to write out buffered bytes may show only here.
  return std::fclose(out) == 0 && written;
}

bool LooksPainted(HWND window) {
  const Screenshot shot = CaptureWindow(window);
  if (shot.pixels.empty()) return false;
  POINT client = {2, 2};
  ClientToScreen(window, &client);
  RECT rect;
  GetWindowRect(window, &rect);
  // Turns the screen position of the client point into one within the picture, whose origin is the
  // window's corner, frame included.
  const int x = client.x - rect.left, y = client.y - rect.top;
  if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) return false;
  const COLORREF face = GetSysColor(COLOR_BTNFACE);  // 0x00BBGGRR
  const std::uint32_t wanted = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
  return shot.At(x, y) == wanted && DistinctColours(shot) >= 16;
}

bool WaitPainted(HWND window, int seconds, const std::function<void()>& pump) {
  // Ten looks a second, with one more after the last sleep; 0 seconds still gives one look.
  for (int i = 0; i < seconds * 10; ++i) {
    if (LooksPainted(window)) return true;
    if (pump) pump();
    Sleep(100);
  }
  return LooksPainted(window);
}

}  // namespace nbrtest
