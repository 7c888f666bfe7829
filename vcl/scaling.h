// The form description is in pixels at 96 DPI; at startup every position,
// size and font height is scaled by the system's DPI / 96, so that the
// window keeps its proportions where the user has set larger text, and
// again by the monitor's DPI / 96 when Windows 8.1 and later move the
// window to a monitor of another DPI (WM_DPICHANGED, see vcl/form.h).
#pragma once

#include "vcl/control.h"

namespace vcl {

// Returns the system's DPI (96 at 100 %), as the screen reports it to a
// DPI-aware program.
int SystemDpi();

// Returns `pixels` of the form description at `dpi` (by default the
// system's), rounded to the nearest pixel (unchanged at 96 DPI).
int Scaled(int pixels, int dpi = SystemDpi());
Bounds Scaled(const Bounds& bounds, int dpi = SystemDpi());

}  // namespace vcl
