/*
 * Reads the screen's DPI once and scales form measurements from 96 DPI to a target DPI.
 */
#include "vcl/scaling.h"

namespace vcl {

int SystemDpi() {
  static const int dpi = [] {
    HDC screen = GetDC(nullptr);
    const int found = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    return found > 0 ? found : 96;
  }();
  return dpi;
}

// MulDiv rounds: 25 pixels at 120 DPI come to 31.25, so 31.
int Scaled(int pixels, int dpi) { return MulDiv(pixels, dpi, 96); }

Bounds Scaled(const Bounds& bounds, int dpi) {
  return {Scaled(bounds.left, dpi), Scaled(bounds.top, dpi), Scaled(bounds.width, dpi), Scaled(bounds.height, dpi)};
}

}  // namespace vcl
