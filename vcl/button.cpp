/*
 * Creates a push button and passes its BN_CLICKED notification to OnClick through
 * Application.RunEvent, which stops any exception before it reaches the window procedure.
 */
#include "vcl/button.h"

#include "vcl/application.h"

namespace vcl {

TButton::TButton(TForm& owner, const ButtonSettings& settings)
    : TControl(owner, {L"BUTTON", static_cast<DWORD>(BS_PUSHBUTTON | (settings.enabled ? 0 : WS_DISABLED)),
                       0, settings.bounds, settings.caption, nullptr, settings.tabOrder}) {}

void TButton::Click() { Application.RunEvent(OnClick); }

void TButton::Notify(WORD code) noexcept {
  if (code == BN_CLICKED) Click();
}

}  // namespace vcl
