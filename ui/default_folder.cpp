#include "ui/default_folder.h"

#include "install/install_folder.h"
#include "platform/win32/windows_api.h"
#include "vcl/ansi.h"

#include <shlobj.h>

namespace ui {
namespace {

// The folder for 32-bit programs of a 64-bit Windows, as the system names
// it ("C:\Program Files (x86)" in English and Japanese alike), or "" on a
// 32-bit Windows, where SHGetFolderPathW fails for CSIDL_PROGRAM_FILESX86.
std::string ProgramFilesX86() {
  wchar_t folder[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILESX86, nullptr, SHGFP_TYPE_CURRENT, folder))) return "";
  return vcl::WideToAnsi(folder);
}

}  // namespace

std::string DefaultInstallFolder() { return install::DefaultInstallFolder(ProgramFilesX86()); }

}  // namespace ui
