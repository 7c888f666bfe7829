// The open-file dialog: not a window of the form, shown on demand.
#pragma once

#include <string>

#include "vcl/dialogs.h"

namespace vcl {

class TOpenDialog {
 public:
  explicit TOpenDialog(const OpenDialogSettings& settings)
      : settings_(settings), fileName_(settings.fileName), initialDir_(settings.initialDir) {}

  // Shows the dialog over `owner`, starting from FileName(). Returns true,
  // with the chosen file's full path in FileName(), when the user confirms
  // a file; false, leaving FileName(), when the user cancels.
  bool Execute(HWND owner);
  const std::wstring& FileName() const { return fileName_; }
  // The folder shown at first, in place of the settings' one.
  void SetInitialDir(const std::wstring& folder) { initialDir_ = folder; }

 private:
  OpenDialogSettings settings_;
  std::wstring fileName_;
  std::wstring initialDir_;
};

}  // namespace vcl
