/*
 * Passes the stored settings to the application's current dialogs, with initialDir_ replacing the
 * settings' folder.
 */
#include "vcl/open_dialog.h"

#include "vcl/application.h"

namespace vcl {

bool TOpenDialog::Execute(HWND owner) {
  OpenDialogSettings settings = settings_;
  settings.initialDir = initialDir_.c_str();
  return Application.CurrentDialogs().OpenFile(owner, settings, fileName_);
}

}  // namespace vcl
