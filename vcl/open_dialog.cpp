#include "vcl/open_dialog.h"

#include "vcl/application.h"

namespace vcl {

bool TOpenDialog::Execute(HWND owner) {
  return Application.CurrentDialogs().OpenFile(owner, settings_, fileName_);
}

}  // namespace vcl
