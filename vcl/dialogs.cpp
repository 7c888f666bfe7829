/*
 * Shows the Win32 message box and open-file dialog, the latter through local filter and path
 * buffers that outlive the modal call.
 */
#include "vcl/dialogs.h"

#include <commdlg.h>

#include <vector>

namespace vcl {

void SystemDialogs::ShowBox(HWND owner, const std::wstring& text, const std::wstring& caption,
                            BoxKind kind) {
  const UINT type = kind == BoxKind::Error ? MB_OK | MB_ICONERROR : MB_OK;
  MessageBoxW(owner, text.c_str(), caption.c_str(), type);
}

bool SystemDialogs::OpenFile(HWND owner, const OpenDialogSettings& settings, std::wstring& fileName) {
  // The filter's description and pattern are both the one pattern.
  std::wstring filter = settings.filter;
  // With *.txt the buffer reads *.txt, null, *.txt, null; the string's own terminator then adds
  // the second null that ends the list.
  filter.push_back(L'\0');
  filter += settings.filter;
  filter.push_back(L'\0');
  std::vector<wchar_t> file(32768, L'\0');
  // Copies at most 32767 characters, so the zeroed buffer keeps a terminator for a name of any
  // length.
  fileName.copy(file.data(), std::min(fileName.size(), file.size() - 1));

  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrInitialDir = settings.initialDir;
  dialog.lpstrTitle = settings.title;
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
  if (!GetOpenFileNameW(&dialog)) return false;
  fileName = file.data();
  return true;
}

}  // namespace vcl
