/*
 * Joins the system folder lookup to the install rule, converting wide text to ANSI between them.
 */
#include "ui/default_folder.h"

#include "install/install_folder.h"
#include "platform/system_folders.h"
#include "vcl/ansi.h"

namespace ui {

std::string DefaultInstallFolder() {
  return install::DefaultInstallFolder(vcl::WideToAnsi(platform::ProgramFilesX86Folder()));
}

}  // namespace ui
