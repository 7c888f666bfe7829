/*
 * Asks the shell for the current 32-bit program files folder, giving an empty string when that
 * fails.
 */
#include "platform/system_folders.h"

#include "platform/win32/windows_api.h"

#include <shlobj.h>

namespace platform {

std::wstring ProgramFilesX86Folder() {
  wchar_t folder[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILESX86, nullptr, SHGFP_TYPE_CURRENT, folder))) return {};
  return folder;
}

}  // namespace platform
