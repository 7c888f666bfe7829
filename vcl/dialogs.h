// The boxes and the open-file dialog as the application shows them. The
// system's own are the default; tests put their own in with
// TApplication::SetDialogs.
#pragma once

#include <string>

#include "platform/win32/windows_api.h"

namespace vcl {

enum class BoxKind {
  Message,  // OK button, no icon
  Error,    // OK button, error icon
};

struct OpenDialogSettings {
  const wchar_t* title;
  const wchar_t* fileName;    // the file name shown at first
  const wchar_t* filter;      // one pattern, shown as its own description
  const wchar_t* initialDir;  // the folder shown at first
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Shows a modal box over `owner` and returns when the user has closed it.
  virtual void ShowBox(HWND owner, const std::wstring& text, const std::wstring& caption,
                       BoxKind kind) = 0;
  // Shows the open-file dialog over `owner`, starting from `fileName`.
  // Returns true, with the chosen file's full path in `fileName`, when the
  // user confirms a file; false, leaving `fileName`, when the user cancels.
  virtual bool OpenFile(HWND owner, const OpenDialogSettings& settings, std::wstring& fileName) = 0;
};

// The system's message box and open-file dialog.
class SystemDialogs : public Dialogs {
 public:
  void ShowBox(HWND owner, const std::wstring& text, const std::wstring& caption, BoxKind kind) override;
  bool OpenFile(HWND owner, const OpenDialogSettings& settings, std::wstring& fileName) override;
};

}  // namespace vcl
