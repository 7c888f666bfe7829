// A check box that the user ticks and clears.
#pragma once

#include "vcl/control.h"

namespace vcl {

struct CheckBoxSettings {
  Bounds bounds;
  const wchar_t* caption;
  bool checked;
  int tabOrder;
};

class TCheckBox : public TControl {
 public:
  TCheckBox(TForm& owner, const CheckBoxSettings& settings);

  // Returns true while the box is ticked.
  bool Checked() const;
  void SetChecked(bool checked);
};

}  // namespace vcl
