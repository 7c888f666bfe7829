// A label: a STATIC window showing its caption on the form's background.
#pragma once

#include "vcl/control.h"

namespace vcl {

struct LabelSettings {
  Bounds bounds;
  const wchar_t* caption;
  bool wordWrap;             // wrap at the label's width; otherwise one line, cut at the edge
  const FontSettings* font;  // nullptr: the form's font
};

class TLabel : public TControl {
 public:
  // Creates the label on `owner`. "&" in the caption is shown as it is.
  TLabel(TForm& owner, const LabelSettings& settings);
};

}  // namespace vcl
