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

int Scaled(int pixels) { return MulDiv(pixels, SystemDpi(), 96); }

Bounds Scaled(const Bounds& bounds) {
  return {Scaled(bounds.left), Scaled(bounds.top), Scaled(bounds.width), Scaled(bounds.height)};
}

}  // namespace vcl
