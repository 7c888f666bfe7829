// Fonts as the form description names them.
#pragma once

#include "vcl/handles.h"

namespace vcl {

struct FontSettings {
  const wchar_t* name;  // face name, e.g. L"Tahoma"
  int height;           // logical height; negative: character height in pixels
  bool bold;
};

// Returns a new font with the face, height (scaled to `dpi`, by default the
// system's, see vcl/scaling.h) and weight of `settings`, the default
// character set and default quality. The owner is invalid when the system
// cannot create it.
UniqueFont CreateFontFrom(const FontSettings& settings, int dpi);
UniqueFont CreateFontFrom(const FontSettings& settings);

}  // namespace vcl
