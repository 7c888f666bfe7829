// A push button with its click handler.
#pragma once

#include <functional>

#include "vcl/control.h"

namespace vcl {

struct ButtonSettings {
  Bounds bounds;
  const wchar_t* caption;
  bool enabled;
  int tabOrder;
};

class TButton : public TControl {
 public:
  TButton(TForm& owner, const ButtonSettings& settings);

  // Presses the button as a click would: runs OnClick at the event boundary.
  void Click();

  // Runs on each click; an exception ends it and shows the error box.
  std::function<void()> OnClick;

  void Notify(WORD code) noexcept override;
};

}  // namespace vcl
