/*
 * Builds a label from a STATIC window; wordWrap picks its style, and kNoTabStop makes
 * TForm::ApplyTabOrder place it below the focusable controls.
 */
#include "vcl/label.h"

namespace vcl {

TLabel::TLabel(TForm& owner, const LabelSettings& settings)
    : TControl(owner, {L"STATIC", static_cast<DWORD>((settings.wordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP) |
                                                     SS_NOPREFIX),
                       0, settings.bounds, settings.caption, settings.font, kNoTabStop}) {}

}  // namespace vcl
