/*
 * Answers a Windows-only folder query on POSIX.
 */
#include "platform/system_folders.h"

namespace platform {

// Always empty, since POSIX defines no such folder.
std::wstring ProgramFilesX86Folder() { return {}; }

}  // namespace platform
