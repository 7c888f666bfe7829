/*
 * Turns font settings into an owned GDI font, scaling the height to a DPI.
 */
#include "vcl/font.h"

#include "vcl/scaling.h"

namespace vcl {

UniqueFont CreateFontFrom(const FontSettings& settings) { return CreateFontFrom(settings, SystemDpi()); }

UniqueFont CreateFontFrom(const FontSettings& settings, int dpi) {
  // Scaling keeps the sign, so -12 at 144 DPI gives -18, still a character height.
  return UniqueFont(CreateFontW(Scaled(settings.height, dpi), 0, 0, 0, settings.bold ? FW_BOLD : FW_NORMAL, FALSE,
                                FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, settings.name));
}

}  // namespace vcl
