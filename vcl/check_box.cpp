/*
 * Wraps a check box whose ticked state lives in its window alone, which BS_AUTOCHECKBOX flips on a
 * click without any Notify code here.
 */
#include "vcl/check_box.h"

namespace vcl {

TCheckBox::TCheckBox(TForm& owner, const CheckBoxSettings& settings)
    : TControl(owner, {L"BUTTON", static_cast<DWORD>(BS_AUTOCHECKBOX), 0, settings.bounds, settings.caption,
                       nullptr, settings.tabOrder}) {
  SetChecked(settings.checked);
}

bool TCheckBox::Checked() const { return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TCheckBox::SetChecked(bool checked) {
  SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace vcl
